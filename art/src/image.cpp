/*
 * Converts pictures between RgbaImage's straight RGBA and cairo's premultiplied ARGB32 surfaces,
 * in both directions. Both functions walk rows by the surface stride rather than width × 4.
 */
#include "image.h"

#include <stdexcept>

namespace art {

RgbaImage fromCairo(cairo_surface_t* surface) {
    // The unpacking assumes 32-bit words with alpha in the top byte.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw std::invalid_argument("fromCairo: surface is not ARGB32");
    // The flush makes pending drawing land in memory before it is read.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    RgbaImage out(w, h);
    for (int y = 0; y < h; ++y) {
        // The words are read natively, so the shifts pick out the channels whatever the byte
        // order. For example, c 64 with a 128 unpremultiplies to 128.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            std::uint8_t* o = out.at(x, y);
            // The RgbaImage constructor already zeroed the pixel.
            if (a == 0) continue;  // already 0,0,0,0 whatever cairo left in the colour bits
            o[0] = unpremultiply((p >> 16) & 0xff, a);
            o[1] = unpremultiply((p >> 8) & 0xff, a);
            o[2] = unpremultiply(p & 0xff, a);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

cairo_surface_t* toCairo(const RgbaImage& image) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    // The surface is flushed before writing to its memory directly and marked dirty afterwards, so
    // cairo sees the new pixels.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            const unsigned a = p[3];
            // Premultiplies with rounding; for example, c 255 with a 128 gives 128.
            auto pre = [a](unsigned c) { return (c * a + 127u) / 255u; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace art
