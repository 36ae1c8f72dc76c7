#pragma once
#include <gio/gio.h>

#include <string>

#include "session_end_events.h"

namespace linux_session {

// A client of the desktop's session manager on the session bus
// (org.gnome.SessionManager: GNOME, MATE, Cinnamon, Budgie), registered under the
// program's launcher id with the start-up id autostart hands over: QueryEndSession is
// the query, answered with its outcome; EndSession and Stop the end; CancelEndSession
// the cancel. Without that session manager it does nothing. Needs the GLib main loop.
class DBusSessionClient {
public:
    DBusSessionClient(const std::string& launcherId, SessionEndEvents events);
    // Leaves the session manager, which then no longer waits for this program.
    ~DBusSessionClient();
    DBusSessionClient(const DBusSessionClient&) = delete;
    DBusSessionClient& operator=(const DBusSessionClient&) = delete;

    bool Registered() const { return !clientPath_.empty(); }

private:
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                         GVariant*, gpointer self);
    void Respond(bool ok, const char* reason);

    SessionEndEvents events_;
    GDBusConnection* bus_ = nullptr;
    std::string clientPath_;
    guint subscription_ = 0;
    bool ending_ = false;  // answered yes to a query
};

}  // namespace linux_session
