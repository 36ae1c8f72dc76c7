/*
 * Keeps one running copy per session by owning the application id as a bus name. Claim registers
 * the org.freedesktop.Application object first and then calls RequestName with do-not-queue. As
 * First the copy keeps the object; as Later it drops it. A later start calls Hand, which calls
 * Activate or ActivateAction on the owner and re-claims when the owner has just gone. In the first
 * copy, OnMethodCall only queues each command and replies. Listen sets the runner, and RunQueued
 * runs one queued command per idle pass of the main loop. The destructor removes a pending idle
 * source, unregisters the object and releases the name.
 */
#include "running_copy.h"

#include <stdexcept>

namespace linux_session {

namespace {

constexpr char kInterface[] = "org.freedesktop.Application";
constexpr char kIntrospection[] =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "<method name='ActivateAction'><arg type='s' name='action_name' direction='in'/>"
    "<arg type='av' name='parameter' direction='in'/>"
    "<arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "</interface></node>";
// RequestName's flag and answers.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;
// The running copy answers at once; longer than this, it is stuck.
constexpr int kHandTimeoutMs = 10000;

GDBusInterfaceInfo* Interface() {
    // Parsed once on first use and kept for the life of the process. The XML holds one interface,
    // which is interfaces[0].
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

// Either error means that nobody owns the name at the moment of the call.
bool NobodyThere(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

}  // namespace

// Each dot becomes a slash after a leading slash: "a.b.c" becomes "/a/b/c".
std::string ApplicationPath(const std::string& applicationId) {
    std::string path = "/" + applicationId;
    for (char& c : path)
        if (c == '.') c = '/';
    return path;
}

// path_ is derived from id_, which is declared before it and so is already set here.
RunningCopy::RunningCopy(std::string applicationId) : id_(std::move(applicationId)), path_(ApplicationPath(id_)) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    // The session bus going away must not end the program.
    g_dbus_connection_set_exit_on_close(bus_, FALSE);
    Claim();
}

RunningCopy::~RunningCopy() {
    // The idle source carries this as its data, so it must be removed before the object goes.
    if (runner_) g_source_remove(runner_);
    if (!bus_) return;
    if (registration_) {
        g_dbus_connection_unregister_object(bus_, registration_);
        // Given back at once, so that a start right after this one's end is a first one.
        GVariant* reply = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ReleaseName",
                                                      g_variant_new("(s)", id_.c_str()), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        if (reply) g_variant_unref(reply);
    }
    g_object_unref(bus_);
}

void RunningCopy::Claim() {
    // Static, because the registration keeps a pointer to the vtable.
    static const GDBusInterfaceVTable vtable = {OnMethodCall, nullptr, nullptr, {}};
    // The object first: a later start that finds the name calls it at once.
    if (!registration_)
        registration_ = g_dbus_connection_register_object(bus_, path_.c_str(), Interface(), &vtable, this, nullptr,
                                                          nullptr);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", id_.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        &error);
    if (!reply) {
        // A bus that refuses the name: this start runs on its own, as without a bus.
        g_error_free(error);
        if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
        registration_ = 0;
        role_ = Role::First;
        return;
    }
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // Any other answer (the name exists, or is queued) makes this start a later one.
    role_ = answer == kPrimaryOwner || answer == kAlreadyOwner ? Role::First : Role::Later;
    // A later copy must not answer the interface, because the name points to another copy.
    if (role_ == Role::Later && registration_) {
        g_dbus_connection_unregister_object(bus_, registration_);
        registration_ = 0;
    }
}

bool RunningCopy::Hand(units::TrayCommand command) {
    // At most three tries; each ends in a delivered command, a throw, or a new claim.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Settings goes as Activate with empty platform data. Any other command goes as
        // ActivateAction with its name, an empty parameter array and empty platform data.
        GVariant* args = command == units::TrayCommand::Settings
                             ? g_variant_new("(a{sv})", nullptr)
                             : g_variant_new("(sava{sv})", units::CommandName(command), nullptr, nullptr);
        GError* error = nullptr;
        // The bus must not start a service under this name; only an owner that is already running
        // should answer.
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, id_.c_str(), path_.c_str(), kInterface,
            command == units::TrayCommand::Settings ? "Activate" : "ActivateAction", args, nullptr,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kHandTimeoutMs, nullptr, &error);
        if (reply) {
            g_variant_unref(reply);
            return true;
        }
        // Any other failure, such as the ten-second timeout or an unknown action name, is reported
        // to the user.
        if (!NobodyThere(error)) {
            const std::string message = std::string("the running copy did not take the command: ") + error->message;
            g_error_free(error);
            throw std::runtime_error(message);
        }
        g_error_free(error);
        // The running copy ended meanwhile: this start may be the first now.
        Claim();
        if (role_ == Role::First) return false;
    }
    throw std::runtime_error("the running copy did not take the command: it kept ending and starting");
}

void RunningCopy::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* copy = static_cast<RunningCopy*>(self);
    if (g_strcmp0(method, "Activate") == 0) {
        copy->Queue(units::TrayCommand::Settings);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    const gchar* name = nullptr;
    // The first child of (sava{sv}) is the action name, borrowed from parameters.
    g_variant_get_child(parameters, 0, "&s", &name);
    const auto command = units::CommandNamed(name);
    // An unknown name gets an error reply, so the sender's Hand throws with this message.
    if (!command) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "No action named \"%s\"", name);
        return;
    }
    // The reply goes out before the command runs, so the sending start does not wait on the
    // command.
    copy->Queue(*command);
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void RunningCopy::Listen(std::function<void(units::TrayCommand)> run) {
    run_ = std::move(run);
    // Commands queued before Listen was called start running now.
    if (run_ && !queued_.empty() && !runner_) runner_ = g_idle_add(RunQueued, this);
}

void RunningCopy::Queue(units::TrayCommand command) {
    queued_.push_back(command);
    // At most one idle source exists at a time; it drains the whole queue.
    if (run_ && !runner_) runner_ = g_idle_add(RunQueued, this);
}

gboolean RunningCopy::RunQueued(gpointer self) {
    auto* copy = static_cast<RunningCopy*>(self);
    const units::TrayCommand command = copy->queued_.front();
    copy->queued_.erase(copy->queued_.begin());
    const bool more = !copy->queued_.empty();
    // runner_ is cleared before the command runs, so a command queued during run schedules a fresh
    // source.
    if (!more) copy->runner_ = 0;
    // The command may end the program: nothing of this is touched after it.
    const auto run = copy->run_;
    if (run) run(command);
    return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace linux_session
