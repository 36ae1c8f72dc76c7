#pragma once
#include <cstddef>
#include <string>

#include "frame/frame_cache.h"
#include "sprite.h"
#include "x11_display.h"
#include "x11_handles.h"

namespace x11 {

// A frame uploaded to the X server once: its premultiplied pixels in a pixmap of the
// creatures' depth, and the region of its pixels whose alpha is above 0 (the window's
// shape while it shows the frame). A presentation is then a copy on the server.
struct PreparedFrame final : units::Picture {
    PixmapHandle pixmap;
    RegionHandle visible;
};

// The program's prepared frames, each made on its first use from the embedded PNGs at
// the size the display's dpi asks for (core::FrameChoiceForDpi over frames of
// baseSize): the 96-dpi frame as stored at 96, else the double-size frame resized.
class FrameStore {
public:
    FrameStore(XDisplay& display, int baseSize);

    // Throws std::runtime_error for a name without an embedded frame and core::PngError
    // for one that does not decode.
    const PreparedFrame& Named(const std::string& name) { return cache_.Get(name); }
    std::size_t Count() const { return cache_.Size(); }

private:
    std::unique_ptr<PreparedFrame> Prepare(const std::string& name);

    XDisplay& display_;
    const int baseSize_;
    core::FrameCache<PreparedFrame> cache_;
};

}  // namespace x11
