#pragma once
// platform/linux/session: the program's place in the desktop session (the one running
// copy; the session manager's questions, xsmp_client.h). Includes units/ (the tray
// menu's commands), GIO and libSM; nothing of GTK, Xlib or app/.
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "tray_menu.h"

namespace linux_session {

// One running copy of a program per user and session: the first start owns the
// program's name on the session bus (its application id) and answers
// org.freedesktop.Application there, Activate as the tray icon's Settings and
// ActivateAction with a tray command's name (units::CommandName); a later start finds
// the name taken and hands its request to the copy that holds it. Without a session bus
// every start is a first one, as a program without the bus has always been.
class RunningCopy {
public:
    enum class Role { First, Later };

    // Claims the name, waiting for the bus's answer.
    explicit RunningCopy(std::string applicationId);
    // Gives the name back.
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    Role Which() const { return role_; }
    // The first copy holds the name: a later start reaches it. Not so without a bus.
    bool Reachable() const { return role_ == Role::First && registration_ != 0; }

    // A later start: hands the command to the running copy and waits until it has taken
    // it. When that copy ended meanwhile this one claims the name and becomes the first
    // (answers false: the caller starts as usual). Throws with a message for the user
    // when the running copy does not answer.
    bool Hand(units::TrayCommand command);

    // The first copy: each command asked for from now on (and any that came before),
    // run from the main loop, never inside the bus's call.
    void Listen(std::function<void(units::TrayCommand)> run);

private:
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static gboolean RunQueued(gpointer self);
    void Claim();
    void Queue(units::TrayCommand command);

    const std::string id_;
    const std::string path_;
    GDBusConnection* bus_ = nullptr;
    guint registration_ = 0;
    Role role_ = Role::First;
    std::vector<units::TrayCommand> queued_;
    guint runner_ = 0;
    std::function<void(units::TrayCommand)> run_;
};

// org.freedesktop.Application's object path for an application id.
std::string ApplicationPath(const std::string& applicationId);

}  // namespace linux_session
