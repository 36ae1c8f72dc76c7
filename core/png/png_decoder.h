#pragma once
// core/png: the PNG decoder over zlib. Portable; includes core/base only.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace core {

// Raised for any input that is not a well-formed PNG; the message says what is wrong.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PngImage {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bitDepth = 0, colorType = 0, interlace = 0;  // from IHDR
    // 8 bits per channel, RGBA, rows top-down, width*4 bytes per row. Palette and tRNS are
    // applied, greyscale expanded, 16-bit samples keep their high byte.
    std::vector<std::uint8_t> rgba;
    bool HasAlphaChannel() const { return colorType == 4 || colorType == 6; }
};

// Decodes a complete PNG file held in memory. Every chunk's length and CRC are checked;
// images above 2^26 pixels are refused. Throws PngError with a clear message.
PngImage DecodePng(const std::uint8_t* data, std::size_t size);

}  // namespace core
