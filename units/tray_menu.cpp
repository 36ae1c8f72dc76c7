/*
 * Builds the tray menu's entries from the product profile and maps each command to and from its
 * name.
 */
#include "tray_menu.h"

namespace units {

std::vector<TrayMenuEntry> TrayMenuEntries(const core::ProductProfile& profile) {
    const bool chinese = profile.chineseTexts;
    const bool butterflies = profile.creature == core::CreatureKind::Butterfly;
    auto text = [&](const char* english, const char* chineseText) { return std::string(chinese ? chineseText : english); };
    // The creature entries choose their label by creature kind alone, while text chooses by the
    // language flag.
    auto creatures = [&](const char* butterfly, const char* fly) { return std::string(butterflies ? butterfly : fly); };
    // A separator carries Settings only as a filler command, with an empty label; readers go by
    // its separator flag.
    auto separator = [](const char* name) { return TrayMenuEntry{name, true, TrayCommand::Settings, "", false}; };
    // The list order is the menu order, and Settings is the only entry marked default.
    return {
        {"Settings1", false, TrayCommand::Settings, text("Settings", "\xE8\xAE\xBE\xE7\xBD\xAE"), true},  // 设置
        separator("N2"),
        {"pmiAdd", false, TrayCommand::AddOne,
         creatures("Add butterfly", "\xE6\xB7\xBB\xE5\x8A\xA0" "1\xE5\x8F\xAA\xE8\x8B\x8D\xE8\x9D\x87"), false},  // 添加1只苍蝇
        {"Add5flies1", false, TrayCommand::AddFive,
         creatures("Add 5 butterflies", "\xE6\xB7\xBB\xE5\x8A\xA0" "5\xE5\x8F\xAA\xE8\x8B\x8D\xE8\x9D\x87"), false},
        {"Closeallflies1", false, TrayCommand::CloseAll,
         creatures("Close all butterflies", "\xE5\x85\xB3\xE9\x97\xAD\xE6\x89\x80\xE6\x9C\x89\xE8\x8B\x8D\xE8\x9D\x87"),
         false},  // 关闭所有苍蝇
        separator("N4"),
        {"pmiAbout", false, TrayCommand::About, text("About...", "\xE5\x85\xB3\xE4\xBA\x8E"), false},  // 关于
        {"pmiExit", false, TrayCommand::Exit, text("Exit", "\xE9\x80\x80\xE5\x87\xBA"), false},       // 退出
    };
}

const char* CommandName(TrayCommand command) {
    switch (command) {
    case TrayCommand::Settings: return "Settings";
    case TrayCommand::AddOne: return "AddOne";
    case TrayCommand::AddFive: return "AddFive";
    case TrayCommand::CloseAll: return "CloseAll";
    case TrayCommand::About: return "About";
    case TrayCommand::Exit: return "Exit";
    }
    // Reached only for a value outside the six enumerators, such as one made by a cast.
    return "?";
}

// Compares against CommandName for each of the six commands, so a match must be exact and
// case-sensitive.
std::optional<TrayCommand> CommandNamed(const std::string& name) {
    for (TrayCommand command : {TrayCommand::Settings, TrayCommand::AddOne, TrayCommand::AddFive, TrayCommand::CloseAll,
                                TrayCommand::About, TrayCommand::Exit})
        if (name == CommandName(command)) return command;
    return std::nullopt;
}

}  // namespace units
