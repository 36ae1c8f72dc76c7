#include <gtest/gtest.h>

#include "tray_menu.h"

namespace {

using units::TrayCommand;

// Later starts and the launcher's actions name commands in text: every command comes
// back from its name, and nothing else is taken for one.
TEST(TrayMenu, CommandNamesReadBackAndOnlyThem) {
    for (TrayCommand command : {TrayCommand::Settings, TrayCommand::AddOne, TrayCommand::AddFive,
                                TrayCommand::CloseAll, TrayCommand::About, TrayCommand::Exit})
        EXPECT_EQ(units::CommandNamed(units::CommandName(command)), command) << units::CommandName(command);
    for (const char* text : {"", "?", "settings", "EXIT", "Add One", "AddOne ", "Exit\n"})
        EXPECT_FALSE(units::CommandNamed(text).has_value()) << '"' << text << '"';
}

}  // namespace
