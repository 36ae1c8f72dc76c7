#pragma once
#include <memory>
#include <string>

#include "base/profile.h"
#include "commands.h"
#include "settings/settings.h"
#include "settings_window.h"
#include "tray_icon.h"

namespace x11 {

// What the control side asks of the program around it.
class ControlHost {
public:
    virtual void AddCreature(bool onTop) = 0;
    virtual units::CreatureRoster& Roster() = 0;
    // Leaves the main loop; the program then ends with this code.
    virtual void End(int exitCode) = 0;

protected:
    ~ControlHost() = default;
};

// The program's control side on a Linux desktop, as the control window is on Windows:
// the settings window, whose three controls hold the settings while the program runs;
// the tray icon and its menu's commands; the settings file, read at start and written
// when the program ends by its own paths; and those paths, Exit and the close query.
// Needs GTK initialised; commands run from the GLib main loop.
class DesktopControl final : private units::SettingsWindowOwner {
public:
    // exePath: the program's absolute path, for the autostart entry.
    DesktopControl(const core::ProductProfile& profile, ControlHost& host, std::string configHome,
                   std::string exePath);
    ~DesktopControl();
    DesktopControl(const DesktopControl&) = delete;
    DesktopControl& operator=(const DesktopControl&) = delete;

    // The settings file into the controls; each value that cannot be read is reported
    // once and keeps its default (the next save mends it).
    void LoadSettings();
    void AddTrayIcon();
    core::SettingsControls Settings() const { return window_->Get(); }

    void Run(units::TrayCommand command);
    // The close query, then the end with 0 (an end signal, the settings window's close).
    // When the save fails the error is reported, the tray icon comes back and the
    // program goes on, as on Windows.
    void Close();
    // Exit: the tray icon withdrawn, the settings saved, the end with 255.
    void Exit();

    linux_settings::SettingsWindow& Window() { return *window_; }
    linux_tray::TrayIcon* Tray() { return tray_.get(); }

private:
    void ApplyOnTop(bool onTop) override;
    // Withdraws the tray icon and saves; when that fails, reports and brings the icon back.
    bool WithdrawAndSave();
    void Report(const std::string& message);

    const core::ProductProfile& profile_;
    ControlHost& host_;
    const std::string configHome_;
    const std::string exePath_;
    std::unique_ptr<linux_settings::SettingsWindow> window_;
    std::unique_ptr<linux_tray::TrayIcon> tray_;
};

// The running program's own absolute path (/proc/self/exe).
std::string OwnExecutablePath();

}  // namespace x11
