#pragma once
#include <stdexcept>
#include <string>

#include "base/profile.h"

namespace linux_config {

// A path that a desktop entry cannot hold (not absolute, not UTF-8, or with a control
// character other than tab, newline and carriage return).
class UnusablePath : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The Exec value that runs the program at this absolute path with no arguments: the path
// as one quoted argument (", `, $ and \ escaped inside the quotes, % doubled), then the
// string escapes every desktop entry value takes.
std::string ExecValue(const std::string& path);

// An existing autostart entry that cannot be rewritten without losing what it holds.
class UnreadableEntry : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The autostart entry that starts the program at this path when the user logs in. An
// existing entry (its text; empty when there is none) is rewritten in place: our keys
// take our values, a desktop's switch that turned it off is turned on, and every other
// line stays as it was. Throws UnreadableEntry for a text that is not a desktop entry.
std::string AutostartEntry(const core::ProductProfile& profile, const std::string& path,
                           const std::string& existing = "");

// How a desktop reads an existing entry: switched off by Hidden=true, or by
// X-GNOME-Autostart-enabled=false or X-MATE-Autostart-enabled=false.
bool SwitchedOff(const std::string& entry);

// Holds nothing but the lines AutostartEntry writes for a new entry.
bool OnlyOurLines(const std::string& entry);

// The entry switched off with the desktop's own switch where it carries one, else with
// Hidden=true; every other line stays. Throws UnreadableEntry as AutostartEntry does.
std::string SwitchedOffEntry(const std::string& entry);

}  // namespace linux_config
