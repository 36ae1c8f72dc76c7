#include "base/profile.h"

namespace core {

const ProductProfile& zorvaneProfile() {
    static const ProductProfile p{
        CreatureKind::Butterfly,
        "Zorvane",
        "Quellum",
        "Zorvane 1.0",
        "Zorvane",
        "Software\\Zorvane",
        "Zorvane",
        1133,  // WM_USER + 109
        2, 1, 99,
        true, true,
        140,
        "1_1",
        true,
        DoubleClickAction::RemoveCreature,
        false,
        true,
        true,
        "/",
        "/zorvanelike.html",
        false,
        true,
        "OK",
    };
    return p;
}

const ProductProfile& quellumProfile() {
    static const ProductProfile p{
        CreatureKind::Fly,
        "Quellum",
        "Quellum",
        "Quellum 1.3",
        "Tessivar",
        "Software\\QuellumPro",
        "QuellumPro",
        1127,  // WM_USER + 103
        5, 1, 99,
        true, true,
        60,
        "1_1",
        false,
        DoubleClickAction::HideWindow,
        true,
        false,
        false,
        "/",
        "/quellumlikeit.html",
        true,
        false,
        "\xE7\xA1\xAE\xE5\xAE\x9A",  // "确定"
    };
    return p;
}

std::vector<std::string> frameNames(const ProductProfile& profile) {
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

std::string doubleSizeFrameName(const std::string& frameName) { return frameName + "@2x"; }

}  // namespace core
