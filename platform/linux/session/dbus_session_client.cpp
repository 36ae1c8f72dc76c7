/*
 * Registers with the session manager over the session bus and turns that manager's signals for
 * this client into SessionEndEvents calls. The constructor connects, calls RegisterClient with the
 * launcher id and the autostart id, and then subscribes to the signals on the object path that
 * comes back. If any step fails, the object stays inert and Registered() reports false. ending_
 * remembers a yes to QueryEndSession, so CancelEndSession reaches the program only after the
 * program agreed to end. The destructor unsubscribes and then unregisters, with a short timeout.
 */
#include "dbus_session_client.h"

#include <cstdlib>

namespace linux_session {

namespace {

constexpr char kManager[] = "org.gnome.SessionManager";
constexpr char kManagerPath[] = "/org/gnome/SessionManager";
constexpr char kClientInterface[] = "org.gnome.SessionManager.ClientPrivate";
constexpr int kTimeoutMs = 5000;

}  // namespace

DBusSessionClient::DBusSessionClient(const std::string& launcherId, SessionEndEvents events)
    : events_(std::move(events)) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    // Without this, the bus closing would end the process.
    g_dbus_connection_set_exit_on_close(bus_, FALSE);
    // The start-up id autostart gave this program is its own: nothing started from it
    // may take it over.
    const char* startupId = std::getenv("DESKTOP_AUTOSTART_ID");
    // Copied before unsetenv, which may invalidate the pointer getenv returned.
    const std::string id = startupId ? startupId : "";
    unsetenv("DESKTOP_AUTOSTART_ID");
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, kManager, kManagerPath, kManager, "RegisterClient", g_variant_new("(ss)", launcherId.c_str(), id.c_str()),
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs, nullptr, nullptr);
    if (!reply) return;  // no such session manager: log-out reaches the program otherwise
    const gchar* path = nullptr;
    // "&o" borrows the string from reply, so it is copied into clientPath_ before reply is
    // released.
    g_variant_get(reply, "(&o)", &path);
    clientPath_ = path;
    g_variant_unref(reply);
    // Only signals sent by the manager, on the ClientPrivate interface and to this client's path,
    // arrive here. The null member means every signal name matches.
    subscription_ = g_dbus_connection_signal_subscribe(bus_, kManager, kClientInterface, nullptr, clientPath_.c_str(),
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
}

DBusSessionClient::~DBusSessionClient() {
    if (!bus_) return;
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    if (!clientPath_.empty()) {
        // The one-second timeout keeps a stuck manager from holding up the program's end for long.
        GVariant* reply = g_dbus_connection_call_sync(bus_, kManager, kManagerPath, kManager, "UnregisterClient",
                                                      g_variant_new("(o)", clientPath_.c_str()), nullptr,
                                                      G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
        if (reply) g_variant_unref(reply);
    }
    g_object_unref(bus_);
}

void DBusSessionClient::Respond(bool ok, const char* reason) {
    // The call is asynchronous and its reply is ignored. The flush below is what makes sure it is
    // sent.
    g_dbus_connection_call(bus_, kManager, clientPath_.c_str(), kClientInterface, "EndSessionResponse",
                           g_variant_new("(bs)", ok, reason), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs,
                           nullptr, nullptr, nullptr);
    // Heard before the program may end.
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

void DBusSessionClient::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                 GVariant*, gpointer self) {
    auto* client = static_cast<DBusSessionClient*>(self);
    const std::string name = signal;
    if (name == "QueryEndSession") {
        // With no queryEnd callback, the answer is yes.
        const bool ready = client->events_.queryEnd ? client->events_.queryEnd() : true;
        client->ending_ = ready;
        client->Respond(ready, ready ? "" : "The settings could not be saved");
    } else if (name == "EndSession") {
        // The response goes out before end(), which may end the program.
        client->Respond(true, "");
        if (client->events_.end) client->events_.end();
    } else if (name == "Stop") {
        if (client->events_.end) client->events_.end();
    } else if (name == "CancelEndSession") {
        // A cancel is forwarded only after a yes; the flag is cleared either way.
        if (client->ending_ && client->events_.cancelled) client->events_.cancelled();
        client->ending_ = false;
    }
}

}  // namespace linux_session
