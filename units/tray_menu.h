#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/profile.h"

// The tray icon's menu, the same on every platform: the Windows control window's popup
// menu and the Linux programs' dbusmenu and GTK menus are all built from this list.
namespace units {

enum class TrayCommand { Settings, AddOne, AddFive, CloseAll, About, Exit };

struct TrayMenuEntry {
    const char* name;       // the item's component name on Windows ("Settings1", "N2", ...)
    bool separator;
    TrayCommand command;    // not for separators
    std::string label;      // UTF-8, no mnemonics
    bool isDefault;         // what activating the icon runs
};

// Settings (the default) / Add one / Add five / Close all / About / Exit with the two
// separators, in the program's language.
std::vector<TrayMenuEntry> TrayMenuEntries(const core::ProductProfile& profile);

// "Settings", "AddOne", ...: for logs and tests, and the names by which a later start
// of the program and the launcher's actions ask the running copy for a command.
const char* CommandName(TrayCommand command);
// The command of that name (as CommandName spells it); none for any other text.
std::optional<TrayCommand> CommandNamed(const std::string& name);

}  // namespace units
