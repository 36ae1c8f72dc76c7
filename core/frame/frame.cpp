#include "frame/frame.h"

#include <stdexcept>

namespace core {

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
            line = bitmap.scanLine(row);
            alpha = png.rgba.data() + std::size_t(row) * std::size_t(width) * 4 + 3;
        }
        line[4 * column + 3] = alpha[4 * column];
        NextPixel(column, row, width);
    }
}

Frame convertFrame(const PngImage& png) {
    Frame frame;
    frame.width = int(png.width);
    frame.height = int(png.height);
    const std::size_t pixels = std::size_t(png.width) * png.height;
    if (png.rgba.size() != pixels * 4) throw std::invalid_argument("convertFrame: PNG pixel buffer has the wrong size");
    frame.bgra.resize(pixels * 4);

    // Colours only, as assigning the PNG to a 24-bit bitmap and widening it to 32 bits does.
    const std::uint8_t* src = png.rgba.data();
    std::uint8_t* dst = frame.bgra.data();
    for (std::size_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 0;
    }

    if (png.colorType == 4 || png.colorType == 6) CopyAlpha(frame, png);

    dst = frame.bgra.data();
    for (std::size_t i = 0; i < pixels; ++i, dst += 4) {
        const unsigned a = dst[3];
        dst[0] = std::uint8_t(dst[0] * a / 255);
        dst[1] = std::uint8_t(dst[1] * a / 255);
        dst[2] = std::uint8_t(dst[2] * a / 255);
    }
    return frame;
}

}  // namespace core
