/*
 * Connects to the X session manager named in SESSION_MANAGER and turns its XSMP callbacks into
 * SessionEndEvents calls. The constructor opens the connection, sets properties asking never to be
 * restarted, and watches the ICE socket in the GLib main loop. OnReadable calls
 * IceProcessMessages, which dispatches the Smc callbacks. A save-yourself for a shutdown runs
 * queryEnd and answers with its result; die runs end; shutdown-cancelled runs cancelled, but only
 * after a yes. On an ICE I/O error the client disconnects, and the program carries on. Disconnect
 * can run twice, since it clears what it has freed.
 */
#include "xsmp_client.h"

#include <X11/ICE/ICElib.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace linux_session {

namespace {

// ICE's own handlers end the program on a broken connection; a session manager that
// goes must not.
void IgnoreIoError(IceConn) {}
// Installed for the whole process, before the connection opens.
void IgnoreError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}

// The value borrows text's buffer; it holds only while text lives.
SmPropValue Value(const std::string& text) {
    return {static_cast<int>(text.size()), const_cast<char*>(text.c_str())};
}

}  // namespace

XsmpClient::XsmpClient(const std::string& programPath, SessionEndEvents events) : events_(std::move(events)) {
    const char* manager = std::getenv("SESSION_MANAGER");
    // With no manager, nothing is installed or connected, and Connected() reports false.
    if (!manager || !*manager) return;
    IceSetIOErrorHandler(IgnoreIoError);
    IceSetErrorHandler(IgnoreError);
    // Zeroed, so the unused callback fields are null.
    SmcCallbacks callbacks{};
    callbacks.save_yourself.callback = OnSaveYourself;
    callbacks.save_yourself.client_data = this;
    callbacks.die.callback = OnDie;
    callbacks.die.client_data = this;
    callbacks.save_complete.callback = OnSaveComplete;
    callbacks.save_complete.client_data = this;
    callbacks.shutdown_cancelled.callback = OnShutdownCancelled;
    callbacks.shutdown_cancelled.client_data = this;
    char* clientId = nullptr;
    char error[256] = {};
    // A null previous id asks for a new client id. The id comes back allocated and is freed right
    // after, since it is not used.
    connection_ = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                    SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                        SmcShutdownCancelledProcMask,
                                    &callbacks, nullptr, &clientId, sizeof error, error);
    if (!connection_) {
        std::fprintf(stderr, "%s: the session manager cannot be reached (%s)\n", g_get_prgname(), error);
        return;
    }
    std::free(clientId);
    SetProperties(programPath);
    // The socket is watched for input, hang-up and error, and each of these runs OnReadable.
    watch_ = g_unix_fd_add(IceConnectionNumber(SmcGetIceConnection(connection_)),
                           static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, this);
}

XsmpClient::~XsmpClient() { Disconnect(); }

void XsmpClient::Disconnect() {
    // Both handles are cleared, so a later call, such as the destructor's after OnReadable, does
    // nothing.
    if (watch_) g_source_remove(watch_);
    watch_ = 0;
    if (connection_) SmcCloseConnection(connection_, 0, nullptr);
    connection_ = nullptr;
}

void XsmpClient::SetProperties(const std::string& programPath) {
    const char* user = g_get_user_name();
    SmPropValue path = Value(programPath), userValue = Value(user ? user : "");
    char never = SmRestartNever;
    SmPropValue style = {1, &never};
    // Program, restart and clone all carry the same one-element path.
    SmProp program = {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &path};
    SmProp restart = {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &path};
    SmProp clone = {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &path};
    SmProp userId = {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue};
    SmProp hint = {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &style};
    SmProp* properties[] = {&program, &restart, &clone, &userId, &hint};
    // 5 is the number of entries in properties.
    SmcSetProperties(connection_, 5, properties);
}

gboolean XsmpClient::OnReadable(gint, GIOCondition, gpointer self) {
    auto* client = static_cast<XsmpClient*>(self);
    if (IceProcessMessages(SmcGetIceConnection(client->connection_), nullptr, nullptr) ==
        IceProcessMessagesIOError) {
        // The session manager went: the program goes on without one.
        client->watch_ = 0;
        client->Disconnect();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void XsmpClient::OnSaveYourself(SmcConn connection, SmPointer self, int, Bool shutdown, int, Bool) {
    auto* client = static_cast<XsmpClient*>(self);
    bool ready = true;
    // A checkpoint without a shutdown is answered yes at once.
    if (shutdown) {
        ready = client->events_.queryEnd ? client->events_.queryEnd() : true;
        client->ending_ = ready;
    }
    SmcSaveYourselfDone(connection, ready ? True : False);
}

void XsmpClient::OnDie(SmcConn, SmPointer self) {
    auto* client = static_cast<XsmpClient*>(self);
    // end is copied, as it may end the program and destroy client.
    const auto end = client->events_.end;
    if (end) end();
}

// Registered with the other callbacks; there is nothing to do when the save completes.
void XsmpClient::OnSaveComplete(SmcConn, SmPointer) {}

void XsmpClient::OnShutdownCancelled(SmcConn, SmPointer self) {
    auto* client = static_cast<XsmpClient*>(self);
    // Without an earlier yes, the cancel is not passed on.
    if (!client->ending_) return;
    client->ending_ = false;
    if (client->events_.cancelled) client->events_.cancelled();
}

}  // namespace linux_session
