#include "frame/frame.h"

#include <cstring>
#include <stdexcept>

namespace core {
namespace {

// Both targets are little-endian, where a pixel read as a 32-bit word is B | G<<8 | R<<16 | A<<24
// (R | G<<8 | B<<16 | A<<24 in the PNG's order) and whole-word arithmetic is several times
// faster than byte by byte. Other byte orders take the byte loops.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordPixels = true;
#else
constexpr bool kWordPixels = false;
#endif

inline std::uint32_t LoadWord(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreWord(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Blue, green, red from RGBA, byte 3 = 0.
void AssignColours(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) {
    if (kWordPixels) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint32_t p = LoadWord(src + 4 * i);
            StoreWord(dst + 4 * i, (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16);
        }
    } else {
        for (std::size_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 0;
        }
    }
}

// c * a / 255 truncated for bytes 0..2 of every pixel. (x + 1 + (x >> 8)) >> 8 equals x / 255
// for every x up to 255 * 255, and the 16-bit lanes never carry into each other.
void Premultiply(std::uint8_t* p, std::size_t pixels) {
    if (kWordPixels) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint32_t v = LoadWord(p + 4 * i);
            const std::uint32_t a = v >> 24;
            std::uint32_t blueRed = (v & 0x00FF00FFu) * a;
            std::uint32_t green = (v >> 8 & 0xFFu) * a;
            blueRed = (blueRed + 0x00010001u + (blueRed >> 8 & 0x00FF00FFu)) >> 8 & 0x00FF00FFu;
            green = (green + 1 + (green >> 8)) >> 8;
            StoreWord(p + 4 * i, blueRed | green << 8 | a << 24);
        }
    } else {
        for (std::size_t i = 0; i < pixels; ++i, p += 4) {
            const unsigned a = p[3];
            p[0] = std::uint8_t(p[0] * a / 255);
            p[1] = std::uint8_t(p[1] * a / 255);
            p[2] = std::uint8_t(p[2] * a / 255);
        }
    }
}

}  // namespace

void CopyAlpha(Frame& bitmap, const PngImage& png) {
    const int width = bitmap.width;
    const int height = bitmap.height;
    if (width < 0 || height < 0 || std::uint32_t(width) != png.width || std::uint32_t(height) != png.height ||
        bitmap.bgra.size() != std::size_t(width) * std::size_t(height) * 4 || png.rgba.size() != bitmap.bgra.size())
        throw std::invalid_argument("CopyAlpha: bitmap and PNG differ in size");
    if (width == 0) return;  // NextPixel would still walk the rows of an empty line

    int column = 0, row = 0;
    std::uint8_t* line = nullptr;
    const std::uint8_t* alpha = nullptr;  // alpha of pixel x at alpha[4x]
    while (row < height) {
        if (column == 0) {
            line = bitmap.ScanLine(row);
            alpha = png.rgba.data() + std::size_t(row) * std::size_t(width) * 4 + 3;
        }
        line[4 * column + 3] = alpha[4 * column];
        NextPixel(column, row, width);
    }
}

Frame ConvertFrame(const PngImage& png) {
    Frame frame;
    frame.width = int(png.width);
    frame.height = int(png.height);
    const std::size_t pixels = std::size_t(png.width) * png.height;
    if (png.rgba.size() != pixels * 4) throw std::invalid_argument("ConvertFrame: PNG pixel buffer has the wrong size");
    frame.bgra.resize(pixels * 4);

    // Colours only, as assigning the PNG to a 24-bit bitmap and widening it to 32 bits does.
    AssignColours(png.rgba.data(), frame.bgra.data(), pixels);
    if (png.colorType == 4 || png.colorType == 6) CopyAlpha(frame, png);
    Premultiply(frame.bgra.data(), pixels);
    return frame;
}

}  // namespace core
