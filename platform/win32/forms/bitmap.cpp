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

void TBitmap::Allocate(int width, int height) {
    if (handle_ && width == width_ && height == height_) return;
    if (handle_) {
        DeleteObject(handle_);
        HoldGdi(-1);
        handle_ = nullptr;
        bits_ = nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    handle_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle_) {
        width_ = height_ = 0;
        throw Exception("EOutOfResources", "Out of system resources: " + SysErrorMessage(GetLastError()));
    }
    HoldGdi(1);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
}

void TBitmap::Assign(const core::Frame& frame) {
    Allocate(frame.width, frame.height);
    GdiFlush();  // the DIB's memory may still be in use by an earlier GDI call
    std::memcpy(bits_, frame.bgra.data(), frame.bgra.size());
}

}  // namespace forms
