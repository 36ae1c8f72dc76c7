/*
 * Runs the program's start through StartupShell: the count comes from the settings window's count
 * control, then settings load, the tray icon appears and creatures follow one by one.
 */
#include "startup.h"

namespace units {

int StartCount(const core::ProductProfile& profile, const core::SettingsControls& settings) {
    return core::SpinValue(settings.countText, profile.minCreatures);
}

void LoadSettingsAndStart(StartupShell& shell) {
    shell.LoadSettings();
    shell.AddTrayIcon();
    AddStartCreatures(shell);
}

void AddStartCreatures(StartupShell& shell) {
    const int count = shell.StartCount();
    for (int i = 0; i < count; ++i) {
        shell.AddCreature(shell.OnTop());
        shell.ProcessMessages();
        // Stops early once an exit ran among the pending events, so no creatures are made for an
        // ending program.
        if (shell.Terminated()) break;
    }
}

}  // namespace units
