#pragma once
#include <windows.h>

#include <cstdint>

#include "frame/frame.h"

namespace forms {

// A 32-bit device-independent bitmap with rows from the top; bits receives its pixel
// memory. Throws EOutOfResources when the system refuses.
HBITMAP CreateTopDownDib(int width, int height, std::uint8_t*& bits);

// The same, holding a copy of the frame's pixels.
HBITMAP CreateFrameBitmap(const core::Frame& frame);

// A 32-bit top-down device-independent bitmap that can be selected into a memory DC.
class TBitmap {
public:
    TBitmap() = default;
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Replaces the whole image; the DIB is kept when the size stays the same.
    void Assign(const core::Frame& frame);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t* ScanLine(int row) { return bits_ + static_cast<size_t>(row) * width_ * 4; }
    HBITMAP Handle() const { return handle_; }

private:
    void Allocate(int width, int height);

    HBITMAP handle_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace forms
