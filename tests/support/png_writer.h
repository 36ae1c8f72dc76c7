#pragma once
// A tiny PNG writer for test fixtures: chunks with correct CRCs, zlib data and filtered
// rows, so a test can build exactly the (malformed) file it needs.
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<std::uint8_t>;

inline void putU32(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

inline std::uint32_t crcOf(const std::uint8_t* p, std::size_t n) {
    return std::uint32_t(crc32(crc32(0L, Z_NULL, 0), p, uInt(n)));
}

// One chunk: length, type, body and the CRC over type and body.
inline Bytes chunk(const std::string& type, const Bytes& body = {}) {
    Bytes out;
    putU32(out, std::uint32_t(body.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    putU32(out, crcOf(out.data() + 4, out.size() - 4));
    return out;
}

inline Bytes ihdrBody(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType,
                      std::uint8_t interlace = 0) {
    Bytes b;
    putU32(b, width);
    putU32(b, height);
    b.insert(b.end(), {bitDepth, colorType, 0, 0, interlace});
    return b;
}

inline Bytes ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType,
                  std::uint8_t interlace = 0) {
    return chunk("IHDR", ihdrBody(width, height, bitDepth, colorType, interlace));
}

inline Bytes zlibCompress(const Bytes& raw, int level = 6) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// The signature followed by the given chunks, in order.
inline Bytes pngFile(std::initializer_list<Bytes> chunks) {
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

inline std::uint8_t paethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters rows of rowBytes bytes (given without filter bytes); row y uses
// filters[y % filters.size()]. stride is the byte distance to the left neighbour.
inline Bytes filterRows(const Bytes& rows, std::size_t rowBytes, unsigned stride, const Bytes& filters) {
    Bytes out;
    const std::size_t height = rows.size() / rowBytes;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* cur = rows.data() + y * rowBytes;
        const std::uint8_t* up = y ? cur - rowBytes : nullptr;
        const std::uint8_t f = filters[y % filters.size()];
        out.push_back(f);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= stride ? cur[i - stride] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= stride ? up[i - stride] : 0;
            int predicted = 0;
            switch (f) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paethPredictor(a, b, c); break;
            default: break;
            }
            out.push_back(std::uint8_t(cur[i] - predicted));
        }
    }
    return out;
}

// A non-interlaced file of the given rows (unfiltered, no filter bytes), all rows with filter 0.
inline Bytes simplePng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType,
                       const Bytes& rows, std::initializer_list<Bytes> chunksBeforeIdat = {}) {
    const std::size_t rowBytes = rows.size() / height;
    Bytes out = pngFile({ihdr(width, height, bitDepth, colorType)});
    for (const Bytes& c : chunksBeforeIdat) out.insert(out.end(), c.begin(), c.end());
    const Bytes idat = chunk("IDAT", zlibCompress(filterRows(rows, rowBytes, 1, {0})));
    const Bytes iend = chunk("IEND");
    out.insert(out.end(), idat.begin(), idat.end());
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

}  // namespace pngtest
