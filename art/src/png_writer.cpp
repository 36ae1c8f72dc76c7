/*
 * Serialises an RgbaImage as PNG. encodePng checks the image and writes the signature, then each
 * chunk goes through chunk(), which frames the data with a big-endian length and a CRC-32 over
 * type and data. Each pixel row gets a filter-type byte, from filterRowsByHeuristic or
 * unfilteredRows, and compressedRows deflates the rows at level 9 into one zlib stream. With
 * Smallest it builds both forms and keeps the shorter.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace art {
namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void chunk(std::vector<std::uint8_t>& out, const char type[5], const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so its start is recorded after the length
    // is written.
    const std::size_t typeAt = out.size();
    // Only the four type letters are copied, not the terminating NUL.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    put32(out, static_cast<std::uint32_t>(crc));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties prefer a, then b, then c. For example, a=10, b=20, c=15 gives p=15 and distances 5, 5,
    // 0, so c is chosen.
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters every row with whichever of the five filters gives the smallest sum of
// absolute (signed) residuals: the usual heuristic.
std::vector<std::uint8_t> filterRowsByHeuristic(const RgbaImage& img) {
    const std::size_t rowBytes = std::size_t(img.width) * 4;
    std::vector<std::uint8_t> out;
    out.reserve((rowBytes + 1) * img.height);
    std::vector<std::uint8_t> zero(rowBytes, 0), best, trial(rowBytes);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* cur = img.at(0, y);
        const std::uint8_t* prev = y > 0 ? img.at(0, y - 1) : zero.data();
        long bestCost = -1;
        int bestFilter = 0;
        for (int f = 0; f < 5; ++f) {
            long cost = 0;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // With four bytes per pixel, a and c are the same channel one pixel to the left;
                // before the row start they are 0. The first row uses the all-zero row as its
                // prior row.
                const int a = i >= 4 ? cur[i - 4] : 0;
                const int b = prev[i];
                const int c = i >= 4 ? prev[i - 4] : 0;
                int pred = 0;
                switch (f) {
                    case 1: pred = a; break;
                    case 2: pred = b; break;
                    // Both operands are non-negative, so the division floors.
                    case 3: pred = (a + b) / 2; break;
                    case 4: pred = paeth(a, b, c); break;
                    default: break;
                }
                // Residuals wrap modulo 256, and a decoder adds the prediction back modulo 256.
                trial[i] = std::uint8_t(cur[i] - pred);
                // Each byte is read as signed, so 255 costs 1 and 128 costs 128, which favours
                // small ups and downs.
                cost += std::abs(static_cast<int>(static_cast<std::int8_t>(trial[i])));
            }
            // Strict less-than keeps the lowest filter number on a tie, so a row that costs the
            // same unfiltered stays type 0.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = f;
                best = trial;
            }
        }
        out.push_back(std::uint8_t(bestFilter));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

// Every row with filter type 0. Line art on a clear ground repeats long runs of the row
// above, which deflate finds unfiltered; the residuals of the heuristic break them up.
std::vector<std::uint8_t> unfilteredRows(const RgbaImage& img) {
    const std::size_t rowBytes = std::size_t(img.width) * 4;
    std::vector<std::uint8_t> out;
    out.reserve((rowBytes + 1) * img.height);
    for (int y = 0; y < img.height; ++y) {
        out.push_back(0);
        out.insert(out.end(), img.at(0, y), img.at(0, y) + rowBytes);
    }
    return out;
}

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& raw) {
    // compressBound is the worst-case output for this input length, so the buffer suffices;
    // packedSize comes back holding the real length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("encodePng: deflate failed");
    packed.resize(packedSize);
    return packed;
}

std::vector<std::uint8_t> compressedRows(const RgbaImage& img, RowFilters filters) {
    switch (filters) {
        case RowFilters::PerRowHeuristic: return deflate(filterRowsByHeuristic(img));
        case RowFilters::None: return deflate(unfilteredRows(img));
        case RowFilters::Smallest: break;
    }
    // Smallest falls out of the switch and runs both filterings and both deflations.
    std::vector<std::uint8_t> heuristic = deflate(filterRowsByHeuristic(img));
    std::vector<std::uint8_t> none = deflate(unfilteredRows(img));
    // A tie keeps the heuristic, which every picture used before.
    return none.size() < heuristic.size() ? none : heuristic;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbaImage& image, const std::string& software, RowFilters filters) {
    // The buffer must hold exactly width*height*4 bytes before any pixel is read; the product is
    // taken in size_t.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height * 4)
        throw std::invalid_argument("encodePng: bad image");

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(image.width));
    put32(ihdr, static_cast<std::uint32_t>(image.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // depth, RGBA, deflate, adaptive filter, no interlace
    chunk(out, "IHDR", ihdr);

    const std::string keyword = "Software";
    // The tEXt body is the keyword, a NUL separator, then the software bytes as given, with no
    // terminator.
    std::vector<std::uint8_t> text(keyword.begin(), keyword.end());
    text.push_back(0);
    text.insert(text.end(), software.begin(), software.end());
    chunk(out, "tEXt", text);

    std::vector<std::uint8_t> itxt(keyword.begin(), keyword.end());
    itxt.insert(itxt.end(), {0, 0, 0, 0, 0});  // end of keyword, uncompressed, method, no language, no translation
    itxt.insert(itxt.end(), software.begin(), software.end());
    chunk(out, "iTXt", itxt);

    // All rows go into a single IDAT chunk.
    chunk(out, "IDAT", compressedRows(image, filters));

    chunk(out, "IEND", {});
    return out;
}

}  // namespace art
