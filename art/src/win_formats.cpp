/*
 * Writes Windows icon files and 8-bit BMP files byte by byte, little-endian through put16 and
 * put32, with putInfoHeader's 40-byte bitmap header shared by both. encodeIco builds every entry
 * body with iconImage first, so the directory can hold the sizes and running offsets. encodeBmp8
 * counts the colours of an opaque image and puts the key colour at index 0. It follows that with
 * every other colour or with a median-cut reduction to 255. Then each distinct colour is mapped
 * once to its nearest entry and the result is cached.
 */
#include "win_formats.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace art {
namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    // Low byte first; bits above 16 are dropped.
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putInfoHeader(std::vector<std::uint8_t>& out, int width, int height, int bitCount,
                   std::uint32_t imageSize, std::uint32_t colorsUsed) {
    // Fields in order: header size, width, height, planes, bit count, compression, image size, two
    // zero resolutions, colours used, and important colours as 0. A positive height means rows are
    // stored bottom-up.
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bitCount));
    put32(out, 0);  // BI_RGB
    put32(out, imageSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, colorsUsed);
    put32(out, 0);
}

std::vector<std::uint8_t> iconImage(const RgbaImage& img) {
    // Mask rows hold one bit per pixel, padded to 32 bits: width 48 gives 8 bytes and width 20
    // gives 4.
    const std::size_t maskStride = std::size_t((img.width + 31) / 32) * 4;
    const std::uint32_t xorSize = static_cast<std::uint32_t>(img.width * img.height * 4);
    const std::uint32_t andSize = static_cast<std::uint32_t>(maskStride * img.height);
    std::vector<std::uint8_t> out;
    // The height is doubled because the header covers the colour rows and the mask rows stacked
    // together.
    putInfoHeader(out, img.width, img.height * 2, 32, xorSize + andSize, 0);
    for (int y = img.height - 1; y >= 0; --y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            // RGBA is reordered to BGRA; the alpha byte is copied unchanged.
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = img.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y)[3] == 0) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

using Rgb = std::array<std::uint8_t, 3>;

struct Box {
    std::vector<std::pair<Rgb, int>> colours;  // colour, pixel count
};

Rgb average(const Box& box) {
    long sum[3] = {0, 0, 0}, n = 0;
    for (const auto& [c, count] : box.colours) {
        for (int k = 0; k < 3; ++k) sum[k] += long(c[k]) * count;
        n += count;
    }
    Rgb out;
    // Rounds to nearest, so a sum of 7 over 2 pixels gives (7 + 1)/2 = 4. This needs n > 0.
    for (int k = 0; k < 3; ++k) out[k] = std::uint8_t((sum[k] + n / 2) / n);
    return out;
}

// Splits the box with the widest channel range at its weighted median until there are
// `limit` boxes or nothing can be split. Ties resolve by box order, so it is deterministic.
std::vector<Rgb> medianCut(std::vector<std::pair<Rgb, int>> colours, std::size_t limit) {
    std::vector<Box> boxes{Box{std::move(colours)}};
    while (boxes.size() < limit) {
        int bestBox = -1, bestChannel = 0, bestRange = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            // A one-colour box cannot be split.
            if (boxes[b].colours.size() < 2) continue;
            for (int k = 0; k < 3; ++k) {
                int lo = 255, hi = 0;
                for (const auto& entry : boxes[b].colours) {
                    lo = std::min<int>(lo, entry.first[k]);
                    hi = std::max<int>(hi, entry.first[k]);
                }
                // With a strict > and bestRange starting at 0, a zero range is never chosen, and
                // the first box and channel with the widest range win ties.
                if (hi - lo > bestRange) {
                    bestRange = hi - lo;
                    bestBox = int(b);
                    bestChannel = k;
                }
            }
        }
        // No box can be split, so the palette may end up with fewer than limit entries.
        if (bestBox < 0) break;
        auto& list = boxes[bestBox].colours;
        // Sorted by the chosen channel and then by the whole colour, so equal channel values fall
        // in the same order on every run.
        std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
            return a.first[bestChannel] != b.first[bestChannel] ? a.first[bestChannel] < b.first[bestChannel]
                                                                : a.first < b.first;
        });
        long total = 0;
        for (const auto& entry : list) total += entry.second;
        long run = 0;
        std::size_t cut = 1;
        // The loop stops short of the last entry, so cut stays in 1..size−1 and both halves are
        // non-empty. For example, counts 5,1,1,1 (total 8) give run 5 after the first entry; 10 ≥
        // 8, so cut = 1, giving {5} and the other three.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            run += list[i].second;
            cut = i + 1;
            if (run * 2 >= total) break;
        }
        Box upper{std::vector<std::pair<Rgb, int>>(list.begin() + long(cut), list.end())};
        // The lower half stays in place and the upper half is appended, so existing boxes keep
        // their order.
        list.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const auto& box : boxes) palette.push_back(average(box));
    return palette;
}

int nearest(const std::vector<Rgb>& palette, const Rgb& c) {
    int best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            const long diff = long(palette[i][k]) - c[k];
            d += diff * diff;
        }
        // Compares squared RGB distance; strict less-than keeps the lowest index on ties.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return best;
}

}  // namespace

std::vector<std::uint8_t> encodeIco(const std::vector<RgbaImage>& images) {
    if (images.empty()) throw std::invalid_argument("encodeIco: no images");
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const auto& img : images) {
        // Sizes stop at 256 because the directory stores each dimension in one byte.
        if (img.width <= 0 || img.width > 256 || img.height <= 0 || img.height > 256)
            throw std::invalid_argument("encodeIco: bad icon size");
        bodies.push_back(iconImage(img));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, static_cast<unsigned>(images.size()));
    // The directory is 6 bytes plus 16 per entry, so with two images the first body starts at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(std::uint8_t(images[i].width & 0xff));  // 256 is written as 0
        out.push_back(std::uint8_t(images[i].height & 0xff));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> encodeBmp8(const RgbaImage& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) throw std::invalid_argument("encodeBmp8: empty image");
    auto rgbAt = [&](int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        if (p[3] != 255) throw std::invalid_argument("encodeBmp8: image must be opaque");
        return Rgb{p[0], p[1], p[2]};
    };

    // The last row of the top-down image is the bottom row. rgbAt throws at the first pixel that
    // is not fully opaque.
    const Rgb key = rgbAt(0, h - 1);
    std::map<Rgb, int> counts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ++counts[rgbAt(x, y)];

    // The key colour gets its own entry so that no other pixel is mapped to it.
    counts.erase(key);
    std::vector<std::pair<Rgb, int>> others(counts.begin(), counts.end());
    std::vector<Rgb> palette{key};
    // If 255 or fewer other colours remain, each gets its own entry and no colour is approximated;
    // otherwise median cut reduces them to 255.
    if (others.size() <= 255) {
        for (const auto& entry : others) palette.push_back(entry.first);
    } else {
        const std::vector<Rgb> cut = medianCut(std::move(others), 255);
        palette.insert(palette.end(), cut.begin(), cut.end());
    }

    // Rows are padded to a multiple of 4 bytes: width 49 gives 52.
    const std::size_t stride = std::size_t((w + 3) / 4) * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * h);
    // A 14-byte file header, the 40-byte info header and 256 four-byte palette entries put the
    // pixels at offset 1078.
    const std::uint32_t pixelOffset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, pixelOffset + pixelBytes);
    put32(out, 0);
    put32(out, pixelOffset);
    putInfoHeader(out, w, h, 8, pixelBytes, 256);
    for (std::size_t i = 0; i < 256; ++i) {
        // Unused entries are black. Pixel lookups search only the palette vector, so no pixel
        // refers to them.
        const Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
        // Entries are written in B, G, R order, followed by a zero byte.
        out.insert(out.end(), {c[2], c[1], c[0], 0});
    }
    std::map<Rgb, std::uint8_t> index;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const Rgb c = rgbAt(x, y);
            // Each distinct colour is searched only once; later pixels of that colour reuse the
            // cached index.
            auto found = index.find(c);
            if (found == index.end()) {
                // Only the key colour itself may use entry 0.
                int i = c == key ? 0 : nearest(std::vector<Rgb>(palette.begin() + 1, palette.end()), c) + 1;
                // nearest searched the palette without the key, so its index is shifted by 1. With
                // an exact palette it finds the colour itself at distance 0.
                found = index.emplace(c, std::uint8_t(i)).first;
            }
            row[x] = found->second;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace art
