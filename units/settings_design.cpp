/*
 * Holds each program's settings-window design as a constant table and picks one by the profile's
 * creature kind. Each initializer fills SettingsDesign in declaration order: the window box, the
 * picture flag, the like name, the nine boxes from like to link, then the six captions.
 */
#include "settings_design.h"

namespace units {
namespace {

const SettingsDesign kZorvane{
    {616, 460, 427, 186},
    true,
    "bLikeIt",
    {74, 58, 51, 25},
    {8, 2, 128, 175},
    {152, 12, 265, 125},
    {16, 32, 97, 17},
    {16, 56, 105, 17},
    {16, 88, 132, 13},
    {160, 80, 49, 22},
    {342, 152, 75, 25},
    {152, 160, 112, 13},
    " Settings ",
    "Always on top",
    "Load on startup",
    "Number of butterflies at start",
    "OK",
    "More fun program...",
};

// The picture flag is false here, and the image box is all zeros to match.
const SettingsDesign kQuellum{
    {527, 339, 280, 169},
    false,
    "bLike",
    {136, 136, 53, 25},
    {0, 0, 0, 0},
    {8, 4, 265, 125},
    {16, 32, 97, 17},
    {16, 56, 105, 17},
    {16, 88, 120, 13},
    {128, 80, 49, 22},
    {198, 136, 75, 25},
    {8, 144, 104, 13},
    "\xE8\xAE\xBE\xE7\xBD\xAE",                                      // 设置
    "\xE6\x80\xBB\xE6\x98\xAF\xE6\x9C\x80\xE5\x89\x8D\xE7\xAB\xAF",  // 总是最前端
    "\xE5\xBC\x80\xE6\x9C\xBA\xE8\x87\xAA\xE5\x90\xAF\xE5\x8A\xA8",  // 开机自启动
    "\xE7\xA8\x8B\xE5\xBA\x8F\xE5\x90\xAF\xE5\x8A\xA8\xE6\x97\xB6\xE8\x8B\x8D"
    "\xE8\x9D\x87\xE7\x9A\x84\xE6\x95\xB0\xE7\x9B\xAE",  // 程序启动时苍蝇的数目
    "\xE7\xA1\xAE\xE5\xAE\x9A",                          // 确定
    "\xE6\x9B\xB4\xE5\xA4\x9A\xE6\x9C\x89\xE8\xB6\xA3\xE7\x9A\x84\xE7\xA8\x8B"
    "\xE5\xBA\x8F...",  // 更多有趣的程序...
};

}  // namespace

const SettingsDesign& DesignOf(const core::ProductProfile& profile) {
    // Butterfly selects kZorvane; every other creature kind gets kQuellum.
    return profile.creature == core::CreatureKind::Butterfly ? kZorvane : kQuellum;
}

}  // namespace units
