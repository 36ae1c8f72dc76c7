#pragma once
#include <windows.h>

#include <cstdint>

#include "forms/gdi.h"
#include "frame/frame.h"

namespace forms {

// A 32-bit device-independent bitmap with rows from the top; bits receives its pixel
// memory. Throws EOutOfResources when the system refuses.
OwnedBitmap CreateTopDownDib(int width, int height, std::uint8_t*& bits);

// The same, holding a copy of the frame's pixels.
OwnedBitmap CreateFrameBitmap(const core::Frame& frame);

}  // namespace forms
