#pragma once
#include <cstdint>
#include <vector>

namespace linux_tray {

// One size of the program's icon: straight (not premultiplied) RGBA, rows top-down.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes PNG files held in memory; throws core::PngError for one that is not a PNG.
std::vector<IconImage> DecodeIconPngs(const std::vector<std::vector<std::uint8_t>>& pngs);

// The image as the status-notifier protocol carries it: 32-bit ARGB words, most
// significant byte first (A, R, G, B for each pixel).
std::vector<std::uint8_t> NetworkOrderArgb(const IconImage& image);

}  // namespace linux_tray
