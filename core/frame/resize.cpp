#include "frame/resize.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace core {
namespace {

// Which source pixels one axis's new pixels cover, and how much of each. Lengths are
// counted in 1/(source * dest) of a pixel so every overlap is a whole number: new pixel x
// spans [x * source, (x + 1) * source), source pixel i spans [i * dest, (i + 1) * dest),
// and the weights of one new pixel add up to `source`.
struct AxisTaps {
    std::vector<int> first;              // first source pixel of new pixel x
    std::vector<std::size_t> start;      // where x's weights begin in `weights`; size dest + 1
    std::vector<std::uint32_t> weights;  // overlaps, source pixel first, first + 1, ...
};

AxisTaps AxisTapsFor(int source, int dest) {
    AxisTaps taps;
    taps.first.reserve(std::size_t(dest));
    taps.start.reserve(std::size_t(dest) + 1);
    const std::int64_t s = source, d = dest;
    for (std::int64_t x = 0; x < d; ++x) {
        const std::int64_t lo = x * s, hi = lo + s;
        const std::int64_t firstPixel = lo / d, lastPixel = (hi - 1) / d;
        taps.first.push_back(int(firstPixel));
        taps.start.push_back(taps.weights.size());
        for (std::int64_t i = firstPixel; i <= lastPixel; ++i)
            taps.weights.push_back(std::uint32_t(std::min(hi, (i + 1) * d) - std::max(lo, i * d)));
    }
    taps.start.push_back(taps.weights.size());
    return taps;
}

}  // namespace

Frame ResizeFrame(const Frame& source, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("ResizeFrame: the new size must be at least 1 x 1");
    if (source.width < 1 || source.height < 1) throw std::invalid_argument("ResizeFrame: the frame is empty");
    const std::size_t sourcePixels = std::size_t(source.width) * std::size_t(source.height);
    if (source.bgra.size() != sourcePixels * 4) throw std::invalid_argument("ResizeFrame: pixel buffer has the wrong size");
    // 255 times the total weight (the source's pixel count), plus half of it, fits 32 bits.
    if (sourcePixels > (std::size_t(1) << 24)) throw std::invalid_argument("ResizeFrame: frame too large");
    if (width == source.width && height == source.height) return source;

    const AxisTaps across = AxisTapsFor(source.width, width);
    const AxisTaps down = AxisTapsFor(source.height, height);

    // Across each source row: sums of weight x channel, at most 255 * source.width.
    const std::size_t newRow = std::size_t(width) * 4;
    std::vector<std::uint32_t> rows(newRow * std::size_t(source.height));
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.ScanLine(y);
        std::uint32_t* out = rows.data() + std::size_t(y) * newRow;
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* p = in + std::size_t(across.first[std::size_t(x)]) * 4;
            std::uint32_t b = 0, g = 0, r = 0, a = 0;
            for (std::size_t k = across.start[std::size_t(x)]; k < across.start[std::size_t(x) + 1]; ++k, p += 4) {
                const std::uint32_t w = across.weights[k];
                b += w * p[0];
                g += w * p[1];
                r += w * p[2];
                a += w * p[3];
            }
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out[3] = a;
        }
    }

    // Down the columns, then one rounding of the exact mean.
    const std::uint32_t total = std::uint32_t(sourcePixels);
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.bgra.resize(newRow * std::size_t(height));
    std::vector<std::uint32_t> sums(newRow);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        int j = down.first[std::size_t(y)];
        for (std::size_t k = down.start[std::size_t(y)]; k < down.start[std::size_t(y) + 1]; ++k, ++j) {
            const std::uint32_t w = down.weights[k];
            const std::uint32_t* in = rows.data() + std::size_t(j) * newRow;
            for (std::size_t i = 0; i < newRow; ++i) sums[i] += w * in[i];
        }
        std::uint8_t* out = frame.ScanLine(y);
        for (std::size_t i = 0; i < newRow; ++i) out[i] = std::uint8_t((sums[i] + total / 2) / total);
    }
    return frame;
}

}  // namespace core
