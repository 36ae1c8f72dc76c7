#pragma once
#include <windows.h>

#include <string>

#include "forms/gdi.h"
#include "sprite.h"

// A frame ready for the window system: its premultiplied 32-bit DIB, already selected into
// a memory DC of its own, so a presentation is one call. Its size is the picture's.
struct PreparedFrame : units::Picture {
    PreparedFrame(forms::OwnedBitmap frameBitmap, int frameWidth, int frameHeight);

    forms::OwnedBitmap bitmap;
    forms::MemoryDC dc;  // goes first, giving the bitmap back
};

// The program's frames, each decoded and converted once, on first use. Throws the PNG
// object's load error for a name without a valid frame.
const PreparedFrame& PreparedFrameNamed(const std::string& name);

// Frame `name` made from the double-size frames at `size` pixels square (resized unless
// that is their size), prepared once per size. Throws as PreparedFrameNamed does.
const PreparedFrame& PreparedFrameAtSize(const std::string& name, int size);

// How many frames have been prepared, of every size (each holds one DIB and one DC).
size_t PreparedFrameCount();
