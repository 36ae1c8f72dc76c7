#pragma once
// app/linux: the Linux program: the main loop, the desktop's control side and the
// program body. Includes everything below it: core/, units/, platform/x11 and
// platform/linux.
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "base/profile.h"
#include "control_sequence.h"
#include "gtk_settings_window.h"
#include "linux_main_loop.h"
#include "linux_tray_icon.h"
#include "running_copy.h"
#include "dbus_session_client.h"
#include "xsmp_client.h"
#include "settings/settings.h"
#include "startup.h"

namespace x11 {
class Creatures;
}

namespace linux_app {

// Start settings given on the command line: they replace the stored ones for the
// creatures made at start of this run, and are not saved.
struct StartOverrides {
    int count = 0;  // 0: the stored count
    bool notOnTop = false;
    // A launcher's action when no copy was running: run once the start is done.
    std::optional<units::TrayCommand> command;
};

// The program's control side on a Linux desktop, as the control window is on Windows:
// the settings window, whose three controls hold the settings while the program runs;
// the tray icon and its menu's commands; the settings file, read at start and written
// when the program ends by its own paths (Exit, an end signal, the settings window's
// close). It also answers the commands a later start of the program hands to this one,
// the running copy, and the session manager's questions at log-out as an end signal. Needs GTK initialised; everything runs from the GLib main loop.
class DesktopControl final : public units::ControlSide,
                             public units::StartupShell,
                             private units::SettingsWindowOwner {
public:
    // exePath: the program's absolute path, for the autostart entry.
    DesktopControl(const core::ProductProfile& profile, x11::Creatures& creatures, MainLoop& loop,
                   linux_session::RunningCopy& copy, StartOverrides overrides, std::string configHome,
                   std::string exePath);
    ~DesktopControl();
    DesktopControl(const DesktopControl&) = delete;
    DesktopControl& operator=(const DesktopControl&) = delete;

    // Start-up, then the main loop until Exit (255), an end signal or the settings
    // window's close (0); answers the exit code.
    int Run();
    // The X display went (log-out, a server that crashed): the close that cannot be
    // refused, run from Xlib's handler with no display to speak to; answers the exit
    // code. Before the settings were read there is nothing to save, and it answers 1.
    int DisplayLost();

    // units::ControlSide
    core::SettingsControls Settings() const override { return window_->Get(); }
    void ShowSettings() override { window_->Show(); }
    void AddCreature(bool onTop) override;
    units::CreatureRoster& Roster() override;
    void OpenPage(const std::string& url) override;
    void WithdrawTrayIcon() override;
    void RestoreTrayIcon() override { AddTrayIcon(); }
    void SaveSettings() override;
    void ReportError(const std::exception& error) override { Report(error.what()); }
    void End(int exitCode) override;

    // units::StartupShell: the settings file into the controls; each value that cannot
    // be read is reported once and keeps its default (the next save mends it).
    void LoadSettings() override;
    void AddTrayIcon() override;
    int StartCount() override;
    bool OnTop() override;
    void ProcessMessages() override { loop_.ProcessPending(); }
    bool Terminated() override { return loop_.Quitting(); }

private:
    void ApplyOnTop(bool onTop) override;
    void Report(const std::string& message);
    void NoTray(const std::string& message);

    const core::ProductProfile& profile_;
    x11::Creatures& creatures_;
    MainLoop& loop_;
    linux_session::RunningCopy& copy_;
    const StartOverrides overrides_;
    const std::string configHome_;
    const std::string exePath_;
    units::ControlSequence sequence_;
    std::unique_ptr<linux_settings_window::SettingsWindow> window_;
    std::unique_ptr<linux_tray::TrayIcon> tray_;
    std::unique_ptr<linux_session::DBusSessionClient> busSessionManager_;
    std::unique_ptr<linux_session::XsmpClient> sessionManager_;
    bool starting_ = true;
    bool loaded_ = false;
    bool displayLost_ = false;
    int exitCode_ = 0;
};

// The settings window's line on a desktop without a tray: how to open the window again,
// in the program's language.
std::string NoTrayNote(const core::ProductProfile& profile);

// The running program's own absolute path (/proc/self/exe).
std::string OwnExecutablePath();

}  // namespace linux_app
