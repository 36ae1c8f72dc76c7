#pragma once
#include <windows.h>

#include "forms/gdi.h"
#include "frame/frame.h"

// The literal presentation's work bitmap: a 32-bit top-down DIB that each presentation
// overwrites with the frame it converted; kept while the size stays the same.
class WorkBitmap {
public:
    void Assign(const core::Frame& frame);
    HBITMAP Handle() const { return bitmap_.Handle(); }

private:
    forms::OwnedBitmap bitmap_;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
