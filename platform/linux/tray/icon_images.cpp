/*
 * Decodes icon PNGs, in order, into width, height and RGBA pixels, and rewrites an image's pixels
 * as alpha, red, green, blue bytes.
 */
#include "icon_images.h"

#include "png/png_decoder.h"

namespace linux_tray {

std::vector<IconImage> DecodeIconPngs(const std::vector<std::vector<std::uint8_t>>& pngs) {
    std::vector<IconImage> images;
    for (const auto& png : pngs) {
        core::PngImage decoded = core::DecodePng(png.data(), png.size());
        images.push_back({static_cast<int>(decoded.width), static_cast<int>(decoded.height), std::move(decoded.rgba)});
    }
    return images;
}

std::vector<std::uint8_t> NetworkOrderArgb(const IconImage& image) {
    std::vector<std::uint8_t> argb(image.rgba.size());
    // Moves each pixel's alpha byte to the front: bytes 10, 20, 30, 255 become 255, 10, 20, 30;
    // any trailing partial pixel stays zero.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        argb[i] = image.rgba[i + 3];
        argb[i + 1] = image.rgba[i];
        argb[i + 2] = image.rgba[i + 1];
        argb[i + 3] = image.rgba[i + 2];
    }
    return argb;
}

}  // namespace linux_tray
