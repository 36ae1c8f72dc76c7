#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/profile.h"
#include "png/png_decoder.h"

namespace arttest {

namespace fs = std::filesystem;

// A new empty temporary folder, removed at exit.
fs::path scratchDir();
// Runs the generator into a new temporary folder (removed at exit) and returns it.
fs::path runGenerator();
// One shared run for the tests that only read the output: the folder named by
// ART_TEST_OUTPUT when set, else a run of its own.
const fs::path& generatedArt();

// The names of one frame set: the program's frame names at scale 1, their double-size
// names at scale 2.
std::vector<std::string> frameSetNames(const core::ProductProfile& profile, int scale);

std::vector<std::uint8_t> readBytes(const fs::path& path);
core::PngImage decodeFile(const fs::path& path);

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};
// The chunk list of a PNG file, parsed here rather than by a decoder; every CRC is checked.
std::vector<Chunk> pngChunks(const std::vector<std::uint8_t>& file);

std::uint32_t be32(const std::uint8_t* p);
std::uint32_t le32(const std::uint8_t* p);
std::uint16_t le16(const std::uint8_t* p);

// Alpha-weighted centroid of the pixels that pass `keep` (x, y in pixel centres).
struct Centroid {
    double x = 0, y = 0, weight = 0;
};
template <class Keep>
Centroid centroidOf(const core::PngImage& img, Keep keep) {
    Centroid c;
    for (std::uint32_t y = 0; y < img.height; ++y)
        for (std::uint32_t x = 0; x < img.width; ++x) {
            const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
            if (!keep(p)) continue;
            const double w = p[3] / 255.0;
            c.x += (x + 0.5) * w;
            c.y += (y + 0.5) * w;
            c.weight += w;
        }
    if (c.weight > 0) {
        c.x /= c.weight;
        c.y /= c.weight;
    }
    return c;
}

// Smallest difference between two directions, in degrees (0..180).
double angleBetween(double ax, double ay, double bx, double by);

}  // namespace arttest
