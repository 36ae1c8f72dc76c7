#pragma once
#include <string>
#include <vector>

#include "base/profile.h"

// Portable: no platform header. The same menu as the Windows control window's popup menu
// (app/main.cpp builds its own from the same texts); the two can share this at the
// programs' integration.
namespace linux_tray {

enum class TrayCommand { Settings, AddOne, AddFive, CloseAll, About, Exit };

struct TrayMenuEntry {
    bool separator;
    TrayCommand command;    // not for separators
    std::string label;      // UTF-8, no mnemonics
    bool isDefault;         // what activating the icon runs
};

// Settings (the default) / Add one / Add five / Close all / About / Exit with the two
// separators, in the program's language.
std::vector<TrayMenuEntry> TrayMenuEntries(const core::ProductProfile& profile);

// "Settings", "AddOne", ...: for logs and tests.
const char* CommandName(TrayCommand command);

}  // namespace linux_tray
