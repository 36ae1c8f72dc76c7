#pragma once
#include "base/profile.h"

namespace units {

// A rectangle of the Windows window's design at 96 dots per inch: left, top, width,
// height, in the client area (or in the group box, for its children).
struct DesignBox {
    int left, top, width, height;
};

// Each program's settings window as designed: the Windows window is built at these
// places; the GTK window keeps the captions and the places relative to each other.
struct SettingsDesign {
    DesignBox window;     // screen position and client size
    bool picture;         // the picture with the bobbing like button (Zorvane)
    const char* likeName;
    DesignBox like, image, group, onTop, startup, label, count, ok, link;
    const char* groupCaption;
    const char* onTopCaption;
    const char* startupCaption;
    const char* labelCaption;
    const char* okCaption;
    const char* linkCaption;
};

const SettingsDesign& DesignOf(const core::ProductProfile& profile);

}  // namespace units
