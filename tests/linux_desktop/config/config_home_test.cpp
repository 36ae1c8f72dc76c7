/*
 * Checks how the config base folder is picked from XDG_CONFIG_HOME, then HOME, then the password
 * database, with the environment supplied as a lookup function.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config_home.h"

TEST(ConfigHome, AbsoluteXdgConfigHomeElseHomeDotConfig) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/conf", "/home/u", "/x/conf"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"", "/home/u", "/home/u/.config"},
        {"relative/conf", "/home/u", "/home/u/.config"},  // a relative path is ignored
        {nullptr, "/home/u/", "/home/u/.config"},
        {nullptr, "/", "/.config"},
    };
    for (const Case& c : cases) {
        // A name missing from the map reads as nullptr, because operator[] inserts a null entry,
        // so an unset variable and any name never listed look the same.
        std::map<std::string, const char*> env{{"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}};
        EXPECT_EQ(linux_config::ConfigHome([&](const char* name) { return env[name]; }), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << c.home;
    }
}

TEST(ConfigHome, WithoutHomeTheUsersEntryInThePasswordDatabase) {
    const std::string home = linux_config::ConfigHome([](const char*) -> const char* { return nullptr; });
    EXPECT_EQ(home.front(), '/');
    EXPECT_EQ(home.substr(home.size() - 8), "/.config");
}
