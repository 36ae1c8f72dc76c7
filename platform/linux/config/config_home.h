#pragma once
#include <functional>
#include <string>

namespace linux_config {

// Reads one environment variable; nothing (nullptr) when it is not set.
using Environment = std::function<const char*(const char*)>;
const char* ProcessEnvironment(const char* name);

// The user's configuration home: $XDG_CONFIG_HOME when it holds an absolute path
// (a relative one is ignored, as the base-directory rules ask), else $HOME/.config,
// else the password database's home folder followed by /.config. Throws
// std::runtime_error when no home folder is known at all.
std::string ConfigHome(const Environment& environment = ProcessEnvironment);

}  // namespace linux_config
