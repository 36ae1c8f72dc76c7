// A minimal X session manager for the tests: it takes one client at a time over ICE and
// says what the client does; stdin asks the client what a session manager asks.
//   prints: "listening <SESSION_MANAGER value>", "registered", "restart-style <n>",
//           "save-done <0|1>", "closed"
//   reads:  "save-shutdown", "save-checkpoint", "die", "cancel"
// Anyone on the machine may connect (host-based authentication that accepts all, on the
// local transport only): it listens only while a test runs.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The one connected client's SM connection, set in NewClient and cleared when the client leaves;
// stdin commands get "no client" while it is null.
SmsConn g_client = nullptr;
// The accepted ICE connection that the main loop watches. It can be set while g_client is still
// null, because NewClient runs only later, when the client's SM protocol setup is read from it.
IceConn g_ice = nullptr;

// Flushes after each line so that a test reading the pipe sees each event at once, not when the
// buffer fills or the process exits.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Serves both as SMlib's host-based auth procedure and as each listener's ICE one: it answers yes
// for every host, so clients connect with no authentication data.
Bool AcceptAll(char*) { return True; }

// Replaces ICE's default I/O error handler, which exits the process. With this one, a client that
// drops its connection comes back as IceProcessMessagesIOError, and the main loop closes it.
void Quiet(IceConn) {}

// previousId is non-null when a client asks to resume an earlier id. It is freed and a new id is
// always issued. Returning 1 accepts the registration.
Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
    if (previousId) free(previousId);
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    free(id);
    Say("registered");
    return 1;
}

// Reports only SmRestartStyleHint with exactly one value, read as its first byte: a client that
// sets style 2 prints "restart-style 2". Each property and the array itself are freed whether or
// not they were reported.
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(props[i]->name, SmRestartStyleHint) == 0 && props[i]->num_vals == 1)
            Say("restart-style " + std::to_string(static_cast<unsigned char*>(props[i]->vals[0].value)[0]));
        SmFreeProperty(props[i]);
    }
    free(props);
}

// Prints success as 0 or 1, so a test can tell a completed save from one the client reported as
// failed.
void SaveYourselfDone(SmsConn, SmPointer, Bool success) { Say(std::string("save-done ") + (success ? "1" : "0")); }

// The client asked to leave. Its reasons are freed, its SM state is dropped and its ICE connection
// is closed.
void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    // Taken before SmsCleanUp, since the ICE connection must still be found from conn.
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    // With shutdown negotiation off, IceCloseConnection closes at once instead of waiting on the
    // client.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    // Clearing both globals stops the main loop from selecting on the closed descriptor, and later
    // commands answer "no client".
    g_client = nullptr;
    g_ice = nullptr;
    Say("closed");
}

// Handlers for messages the mask in NewClient accepts but the tests do not report; each ignores
// its message.
void Nothing(SmsConn, SmPointer) {}
void NothingInt(SmsConn, SmPointer, int) {}
void NothingBool(SmsConn, SmPointer, Bool) {}
void SaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Nothing is deleted; the names and their array are only freed.
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) free(names[i]);
    free(names);
}

// Runs once per SM protocol setup. Returning 1 accepts the client, and the procedures below decide
// what it prints.
Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    // A later client replaces the earlier one here, just as the main loop replaces g_ice on each
    // accepted connection.
    g_client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = NothingInt;
    callbacks->interact_done.callback = NothingBool;
    callbacks->save_yourself_request.callback = SaveRequest;
    callbacks->save_yourself_phase2_request.callback = Nothing;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    // GetProperties requests are ignored, so a client asking for its properties gets no reply.
    callbacks->get_properties.callback = Nothing;
    return 1;
}

}  // namespace

int main() {
    char error[256] = {};
    // Installed before any connection exists, so no I/O error can reach the exiting default
    // handler.
    IceSetIOErrorHandler(Quiet);
    // On failure the reason text in error goes to stderr and the process exits with 1 before any
    // "listening" line, which a test can wait on.
    if (!SmsInitialize("fake", "1.0", NewClient, nullptr, AcceptAll, sizeof error, error)) {
        std::fprintf(stderr, "fake_session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listens = nullptr;
    // ICE opens one listener per transport it supports; count says how many.
    if (!IceListenForConnections(&count, &listens, sizeof error, error)) {
        std::fprintf(stderr, "fake_session_manager: %s\n", error);
        return 1;
    }
    // Only the local transport: nothing else of the machine's network is opened for it.
    std::vector<IceListenObj> local;
    // Each listener gets AcceptAll. A listener whose id does not begin with "local/" has its
    // socket closed and is left out of local, so it is neither watched nor advertised.
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listens[i], AcceptAll);
        char* id = IceGetListenConnectionString(listens[i]);
        if (std::strncmp(id, "local/", 6) == 0)
            local.push_back(listens[i]);
        else
            close(IceGetListenConnectionNumber(listens[i]));
        free(id);
    }
    // The SESSION_MANAGER value is built from the kept listeners only.
    char* ids = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    Say(std::string("listening ") + ids);
    free(ids);

    // A single-threaded loop with no timeout: it waits on stdin, the listeners and the client
    // connection, then serves listeners first, then the client, then stdin.
    for (;;) {
        fd_set read;
        FD_ZERO(&read);
        FD_SET(0, &read);
        // Starts at 0 because stdin is descriptor 0; select is given one more than the highest
        // descriptor.
        int top = 0;
        for (IceListenObj l : local) {
            FD_SET(IceGetListenConnectionNumber(l), &read);
            top = std::max(top, IceGetListenConnectionNumber(l));
        }
        if (g_ice) {
            FD_SET(IceConnectionNumber(g_ice), &read);
            top = std::max(top, IceConnectionNumber(g_ice));
        }
        // Any select failure, an interrupting signal included, ends the process with 1.
        if (select(top + 1, &read, nullptr, nullptr, nullptr) < 0) return 1;
        for (IceListenObj l : local) {
            if (!FD_ISSET(IceGetListenConnectionNumber(l), &read)) continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(l, &status);
            if (!ice) continue;
            // A fresh connection stays pending until the ICE connection setup is exchanged. This
            // reads messages, blocking until it is accepted or rejected, so a client that stalls
            // here holds up the whole loop.
            while (IceConnectionStatus(ice) == IceConnectPending)
                if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) break;
            // An accepted connection replaces any earlier g_ice; a rejected one is closed.
            if (IceConnectionStatus(ice) == IceConnectAccepted)
                g_ice = ice;
            else
                IceCloseConnection(ice);
        }
        // SM messages read here fire the callbacks above, which print the events.
        if (g_ice && FD_ISSET(IceConnectionNumber(g_ice), &read)) {
            // An I/O error means the client went away without CloseConnection. It is torn down as
            // in CloseConnection, but g_client may still be null if the client dropped before its
            // SM setup.
            if (IceProcessMessages(g_ice, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (g_client) SmsCleanUp(g_client);
                IceSetShutdownNegotiation(g_ice, False);
                IceCloseConnection(g_ice);
                g_client = nullptr;
                g_ice = nullptr;
                Say("closed");
            }
        }
        if (FD_ISSET(0, &read)) {
            // A line longer than 62 characters is read in pieces, and no piece matches a command.
            char line[64] = {};
            // End of input on stdin ends the process with 0.
            if (!std::fgets(line, sizeof line, stdin)) return 0;
            // strcspn gives the length up to the first newline, or the whole text when there is
            // none, so "die\n" becomes "die".
            const std::string command(line, std::strcspn(line, "\n"));
            // With no client every line, unknown ones too, prints "no client"; with a client,
            // unknown commands are ignored.
            if (!g_client) {
                Say("no client");
            } else if (command == "save-shutdown") {
                // Local save, shutdown True, no interaction, fast False. The checkpoint below
                // differs only in shutdown False, and the client answers through SaveYourselfDone
                // with "save-done".
                SmsSaveYourself(g_client, SmSaveLocal, True, SmInteractStyleNone, False);
            } else if (command == "save-checkpoint") {
                SmsSaveYourself(g_client, SmSaveLocal, False, SmInteractStyleNone, False);
            } else if (command == "die") {
                // The client is told to exit; its CloseConnection or its dropped connection then
                // prints "closed".
                SmsDie(g_client);
            } else if (command == "cancel") {
                SmsShutdownCancelled(g_client);
            }
            // Sends what the Sms call queued now, since the loop next blocks in select and would
            // otherwise leave it buffered.
            if (g_ice) IceFlush(g_ice);
        }
    }
}
