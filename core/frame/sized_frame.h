#pragma once
#include <functional>
#include <string>

#include "frame/frame.h"
#include "png/png_decoder.h"

namespace core {

// Reads a stored frame by its resource name, decoded; throws for a name it does not hold.
using LoadStoredFrame = std::function<PngImage(const std::string& resourceName)>;

// The frame `name` at `size` pixels square, for frames of `baseSize` at 96 dpi: at
// baseSize the stored 96-dpi frame converted as always (at whatever size it is stored);
// at any other size the stored double-size frame (DoubleSizeFrameName), converted, and
// resized with ResizeFrame unless it is already that size. Throws std::invalid_argument
// for a size below 1, and whatever `load` and the conversion throw.
Frame SizedFrame(const LoadStoredFrame& load, const std::string& name, int baseSize, int size);

}  // namespace core
