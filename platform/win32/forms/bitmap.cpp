#include "forms/bitmap.h"

#include <cstring>

#include "forms/component.h"
#include "forms/dialogs.h"
#include "forms/tally.h"

namespace forms {

TBitmap::~TBitmap() {
    if (handle_) {
        DeleteObject(handle_);
        HoldGdi(-1);
    }
}

HBITMAP CreateTopDownDib(int width, int height, std::uint8_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!bitmap) throw Exception("EOutOfResources", "Out of system resources: " + SysErrorMessage(GetLastError()));
    bits = static_cast<std::uint8_t*>(memory);
    return bitmap;
}

HBITMAP CreateFrameBitmap(const core::Frame& frame) {
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(frame.width, frame.height, bits);
    std::memcpy(bits, frame.bgra.data(), frame.bgra.size());
    return bitmap;
}

void TBitmap::Allocate(int width, int height) {
    if (handle_ && width == width_ && height == height_) return;
    if (handle_) {
        DeleteObject(handle_);
        HoldGdi(-1);
        handle_ = nullptr;
        bits_ = nullptr;
    }
    width_ = height_ = 0;
    handle_ = CreateTopDownDib(width, height, bits_);
    HoldGdi(1);
    width_ = width;
    height_ = height;
}

void TBitmap::Assign(const core::Frame& frame) {
    Allocate(frame.width, frame.height);
    GdiFlush();  // the DIB's memory may still be in use by an earlier GDI call
    std::memcpy(bits_, frame.bgra.data(), frame.bgra.size());
}

}  // namespace forms
