// Writes a program's launcher: its main group as configured, then the desktop actions a
// dock's or menu's right-click offers, named as the tray menu names its commands (in
// Chinese for Quellum), each starting the program with --command, which hands the
// command to the running copy.
//   launcher_actions PROGRAM EXEC MAIN_GROUP OUT     (PROGRAM: zorvane or quellum)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/profile.h"
#include "tray_menu.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: launcher_actions PROGRAM EXEC MAIN_GROUP OUT\n";
        return 2;
    }
    const std::string program = argv[1];
    const core::ProductProfile* profile = nullptr;
    for (const core::ProductProfile* p : {&core::ZorvaneProfile(), &core::QuellumProfile()})
        if (core::LowerCaseName(*p) == program) profile = p;
    if (!profile) {
        std::cerr << "launcher_actions: no program named \"" << program << "\"\n";
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
        std::cerr << "launcher_actions: cannot read " << argv[3] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    // About only opens a web page: not worth a place in a dock's short menu.
    std::string ids, groups;
    for (const units::TrayMenuEntry& entry : units::TrayMenuEntries(*profile)) {
        if (entry.separator || entry.command == units::TrayCommand::About) continue;
        const std::string id = units::CommandName(entry.command);
        ids += id + ";";
        groups += "\n[Desktop Action " + id + "]\nName=" + entry.label + "\nExec=" + argv[2] + " --command " + id +
                  "\n";
    }
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << text.str() << "Actions=" << ids << "\n" << groups;
    out.close();
    if (!out) {
        std::cerr << "launcher_actions: cannot write " << argv[4] << "\n";
        return 1;
    }
    return 0;
}
