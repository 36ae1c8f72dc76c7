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

// The program's own lower-case name: its settings folder and its desktop entries'
// file name ("zorvane", "quellum").
std::string ProgramFileName(const core::ProductProfile& profile);

// The Exec value that runs the program at this absolute path with no arguments: the path
// as one quoted argument (", `, $ and \ escaped inside the quotes, % doubled), then the
// string escapes every desktop entry value takes.
std::string ExecValue(const std::string& path);

// The whole autostart entry that starts the program at this path when the user logs in.
std::string AutostartEntry(const core::ProductProfile& profile, const std::string& path);

}  // namespace linux_config
