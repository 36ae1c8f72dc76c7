/*
 * Produces a frame at a requested pixel size: from the 96-dpi art at the base size, otherwise from
 * the double-size art.
 */
#include "frame/sized_frame.h"

#include <stdexcept>

#include "base/profile.h"
#include "frame/frame_scale.h"
#include "frame/resize.h"

namespace core {

Frame SizedFrame(const LoadStoredFrame& load, const std::string& name, int baseSize, int size) {
    if (size < 1) throw std::invalid_argument("SizedFrame: a frame size must be at least 1");
    if (FrameSetForSize(baseSize, size) == FrameSet::Base) return ConvertFrame(load(name));
    Frame large = ConvertFrame(load(DoubleSizeFrameName(name)));
    // Double-size art already at the requested size is returned without resizing.
    if (large.width == size && large.height == size) return large;
    return ResizeFrame(large, size, size);
}

}  // namespace core
