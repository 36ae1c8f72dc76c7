#pragma once
#include <exception>
#include <string>

#include "base/profile.h"
#include "commands.h"
#include "settings/settings.h"
#include "tray_menu.h"

namespace units {

// A platform's control side as the control sequence drives it: the control window on
// Windows, the tray icon and settings window of a Linux desktop.
class ControlSide {
public:
    // The settings as the settings window's controls hold them now.
    virtual core::SettingsControls Settings() const = 0;
    virtual void ShowSettings() = 0;
    // Makes one creature, shown, on top or among the other windows.
    virtual void AddCreature(bool onTop) = 0;
    virtual CreatureRoster& Roster() = 0;
    // In the default browser; nothing is reported when none opens it.
    virtual void OpenPage(const std::string& url) = 0;
    virtual void WithdrawTrayIcon() = 0;
    virtual void RestoreTrayIcon() = 0;
    // Writes the settings; throws with a message for the user when that fails.
    virtual void SaveSettings() = 0;
    // Shows the error where the user sees it; waits for nothing but the platform's box.
    virtual void ReportError(const std::exception& error) = 0;
    // Leaves the program with this code once the current event is handled.
    virtual void End(int exitCode) = 0;

protected:
    ~ControlSide() = default;
};

// What the tray menu's commands and the program's two ends do, the same on every
// platform, over the platform's control side.
class ControlSequence {
public:
    // 255, not 0, on purpose: it is how users' scripts tell the user's Exit from a close
    // (an end signal, the installer's close request), which ends with 0.
    static constexpr int kExitCode = 255;
    static constexpr int kCloseCode = 0;
    // A forced end whose save failed: something the user set is lost, and scripts see it.
    static constexpr int kLostCode = 1;

    ControlSequence(const core::ProductProfile& profile, ControlSide& side) : profile_(profile), side_(side) {}

    void Run(TrayCommand command);
    // Exit: the tray icon withdrawn, the settings saved, the end with 255.
    void Exit();
    // The close query: the tray icon withdrawn and the settings saved. Answers whether
    // the program may end; when the save failed the error was reported and the tray icon
    // is back, so the user keeps a way to control and to end the program.
    bool CloseQuery();
    // The close query, then the end with 0.
    void Close();
    // The end that cannot be refused (the display went: nothing can be shown or asked
    // any more): the tray icon withdrawn, the settings saved, the end with 0; a save
    // that fails is reported and the end comes all the same, with 1.
    void ForcedEnd();
    // The session goes on after a close query (a shutdown or sign-out called off): the
    // tray icon the query withdrew is back, and with it every way to reach the program.
    void SessionGoesOn();

private:
    void AddFromMenu();
    bool SaveOrReport();
    bool WithdrawAndSave();

    const core::ProductProfile& profile_;
    ControlSide& side_;
    bool iconWithdrawn_ = false;
};

}  // namespace units
