#include "base/profile.h"

#include <cctype>

namespace core {

// Some values below look like slips and are not: the product has them so, and others rely
// on them. Stored settings live under these key and value names; the installer finds the
// control window by its class and sends the close request by these numbers; users'
// scripts find the message boxes by their caption.

const ProductProfile& ZorvaneProfile() {
    static const ProductProfile p{
        CreatureKind::Butterfly,
        "Zorvane",
        "Quellum",  // on purpose: Zorvane's boxes are titled "Quellum" too
        "Zorvane 1.0",
        "Zorvane",
        "Software\\Zorvane",
        "Zorvane",
        1133,  // WM_USER + 109
        2, 1, 99,
        true, true,
        140,
        "1_1",
        DoubleClickAction::RemoveCreature,
        false,
        true,
        true,
        "/",
        "/zorvanelike.html",
        false,
        "OK",
    };
    return p;
}

const ProductProfile& QuellumProfile() {
    static const ProductProfile p{
        CreatureKind::Fly,
        "Quellum",
        "Quellum",
        "Quellum 1.3",
        "Tessivar",
        "Software\\QuellumPro",  // on purpose: where every user's stored settings are
        "QuellumPro",
        1127,  // WM_USER + 103
        5, 1, 99,
        true, true,
        60,
        "1_1",
        DoubleClickAction::HideWindow,
        true,
        false,
        false,
        "/",
        "/quellumlikeit.html",
        true,
        "\xE7\xA1\xAE\xE5\xAE\x9A",  // "确定"
    };
    return p;
}

std::vector<std::string> FrameNames(const ProductProfile& profile) {
    std::vector<std::string> names;
    if (profile.creature == CreatureKind::Butterfly) {
        // phase _ course
        for (int phase = 1; phase <= 8; ++phase)
            for (int course = 1; course <= 18; ++course)
                names.push_back(std::to_string(phase) + "_" + std::to_string(course));
    } else {
        // course _ phase, then the landing set
        for (int course = 1; course <= 8; ++course)
            for (int phase = 1; phase <= 6; ++phase)
                names.push_back(std::to_string(course) + "_" + std::to_string(phase));
        for (int course = 1; course <= 8; ++course)
            for (int phase = 1; phase <= 5; ++phase)
                names.push_back("L" + std::to_string(course) + "_" + std::to_string(phase));
    }
    return names;
}

std::string DoubleSizeFrameName(const std::string& frameName) { return frameName + "@2x"; }

std::string LowerCaseName(const ProductProfile& profile) {
    std::string name = profile.programName;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace core
