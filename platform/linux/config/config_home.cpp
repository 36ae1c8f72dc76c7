/*
 * Works out the user's configuration home from the environment, falling back to the password
 * database; the environment comes in as a function, so any source can be given in place of the
 * process's own.
 */
#include "config_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace linux_config {
namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes go so that appending "/.config" gives one slash: HOME=/ becomes "", which
    // yields "/.config" rather than "//.config".
    return path == "/" ? "" : path;
}

}  // namespace

const char* ProcessEnvironment(const char* name) { return std::getenv(name); }

std::string ConfigHome(const Environment& environment) {
    const char* config = environment("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* home = environment("HOME");
    if (home && home[0] == '/') return WithoutTrailingSlash(home) + "/.config";
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return WithoutTrailingSlash(user->pw_dir) + "/.config";
    throw std::runtime_error("no configuration folder: neither XDG_CONFIG_HOME nor HOME holds an absolute path");
}

}  // namespace linux_config
