/*
 * Builds 32-bit top-down DIB sections: CreateTopDownDib asks GDI for the section and returns its
 * pixel memory through bits, and CreateFrameBitmap uses it to copy a frame's bytes in with one
 * memcpy.
 */
#include "forms/bitmap.h"

#include <cstring>

#include "forms/component.h"
#include "forms/dialogs.h"

namespace forms {

OwnedBitmap CreateTopDownDib(int width, int height, std::uint8_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 first in memory, so frame rows copy straight in without
    // flipping.
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!bitmap) throw Exception("EOutOfResources", "Out of system resources: " + SysErrorMessage(GetLastError()));
    bits = static_cast<std::uint8_t*>(memory);
    return OwnedBitmap(bitmap);
}

OwnedBitmap CreateFrameBitmap(const core::Frame& frame) {
    std::uint8_t* bits = nullptr;
    OwnedBitmap bitmap = CreateTopDownDib(frame.width, frame.height, bits);
    std::memcpy(bits, frame.bgra.data(), frame.bgra.size());
    return bitmap;
}

}  // namespace forms
