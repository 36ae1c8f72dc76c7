#pragma once
#include <X11/SM/SMlib.h>
#include <glib.h>

#include <string>

#include "session_end_events.h"

namespace linux_session {

// A client of the X session manager named by $SESSION_MANAGER (XSMP over ICE), as
// desktops that speak it end their session: a save-yourself for a shutdown is the query,
// die the end, shutdown-cancelled the cancel; a checkpoint without a shutdown is
// answered at once. The program asks not to be restarted by the session manager (it
// has its own autostart entry). No session manager, or one that goes away, changes
// nothing else. Needs the GLib main loop.
class XsmpClient {
public:
    XsmpClient(const std::string& programPath, SessionEndEvents events);
    ~XsmpClient();
    XsmpClient(const XsmpClient&) = delete;
    XsmpClient& operator=(const XsmpClient&) = delete;

    bool Connected() const { return connection_ != nullptr; }

private:
    static void OnSaveYourself(SmcConn, SmPointer self, int saveType, Bool shutdown, int interactStyle, Bool fast);
    static void OnDie(SmcConn, SmPointer self);
    static void OnSaveComplete(SmcConn, SmPointer self);
    static void OnShutdownCancelled(SmcConn, SmPointer self);
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
    void SetProperties(const std::string& programPath);
    void Disconnect();

    SessionEndEvents events_;
    SmcConn connection_ = nullptr;
    guint watch_ = 0;
    bool ending_ = false;  // answered a shutdown's save-yourself
};

}  // namespace linux_session
