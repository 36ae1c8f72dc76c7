#pragma once
#include "base/profile.h"
#include "settings/settings.h"

namespace units {

// The program's control side as start-up drives it: the settings it holds, the tray
// icon, creating creatures and running pending events.
class StartupShell {
public:
    // Stored settings into the controls; a value not stored leaves its default.
    virtual void LoadSettings() = 0;
    virtual void AddTrayIcon() = 0;
    // Creatures to make at start, as the settings hold it now (1 to 99).
    virtual int StartCount() = 0;
    // The always-on-top setting as the settings hold it now.
    virtual bool OnTop() = 0;
    // Makes one creature, shown, on top or not.
    virtual void AddCreature(bool onTop) = 0;
    // Handles every pending event and due timer, then returns.
    virtual void ProcessMessages() = 0;
    // The program is ending (an exit asked for while pending events ran).
    virtual bool Terminated() = 0;

protected:
    ~StartupShell() = default;
};

// The creatures to make at start as the settings window's count holds it.
int StartCount(const core::ProductProfile& profile, const core::SettingsControls& settings);

// The start: stored settings, then the tray icon, then the creatures.
void LoadSettingsAndStart(StartupShell& shell);

// Makes the start creatures one after another, letting pending events run after each,
// so the first ones already fly while the next are made; the on-top setting is read
// for each, since a command run in between may change it.
void AddStartCreatures(StartupShell& shell);

}  // namespace units
