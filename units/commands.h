#pragma once
#include "base/profile.h"
#include "sprite.h"

namespace units {

// Where the creatures' windows are found: the platform's own list of what its
// application object holds, by index. Not every entry is a creature's window.
class CreatureRoster {
public:
    virtual int Count() const = 0;
    // The creature's window at that index, or null when the entry is something else
    // (the control window, a menu, ...).
    virtual SpriteWindow* CreatureWindowAt(int index) = 0;

protected:
    ~CreatureRoster() = default;
};

// Frees every creature's window, hidden ones too, with its creature; the last made
// first, so the indexes still to visit stay valid. Nothing else is touched.
void CloseAll(CreatureRoster& roster);

// Puts every creature's window on top or among the others; hidden ones stay hidden.
void ApplyOnTop(CreatureRoster& roster, bool onTop);

// How many creatures the menu's "add five" adds.
constexpr int kAddSeveral = 5;

// The on-top state of a creature added from the menu: the setting, or always on top,
// as the program's profile says.
inline bool MenuAddOnTop(const core::ProductProfile& profile, bool onTopSetting) {
    return profile.menuAddFollowsOnTop ? onTopSetting : true;
}

}  // namespace units
