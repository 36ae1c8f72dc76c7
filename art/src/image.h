#pragma once
#include <cairo.h>
#include <cstdint>
#include <vector>

namespace art {

// Straight (not premultiplied) 8-bit RGBA, rows top-down.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
};

// Reads a CAIRO_FORMAT_ARGB32 surface (premultiplied, native-endian words) into straight
// RGBA. Colours are un-premultiplied with rounding; alpha 0 always gives 0,0,0,0.
RgbaImage fromCairo(cairo_surface_t* surface);

// The reverse, for drawing a finished picture onto another (contact sheets). The caller
// destroys the surface.
cairo_surface_t* toCairo(const RgbaImage& image);

// Un-premultiplies one channel value: round(c * 255 / a), a > 0.
inline std::uint8_t unpremultiply(unsigned c, unsigned a) {
    unsigned v = (c * 255u + a / 2u) / a;
    return static_cast<std::uint8_t>(v > 255u ? 255u : v);
}

}  // namespace art
