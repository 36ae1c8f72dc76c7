/*
 * Test helpers: scratch directories removed when the process exits, a once-per-process run of the
 * generator, and readers for the files it writes, including a PNG chunk parser that checks every
 * CRC. generatedArt either reuses a shared output directory named by ART_TEST_OUTPUT or runs the
 * generator into a fresh scratch directory.
 */
#include "art_test_support.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace arttest {
namespace {

struct TempDirs {
    std::vector<fs::path> dirs;
    // Runs during static destruction at exit. Removal errors are ignored, so a leftover directory
    // cannot fail a test.
    ~TempDirs() {
        std::error_code ignored;
        for (const auto& d : dirs) fs::remove_all(d, ignored);
    }
};

TempDirs& tempDirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

fs::path scratchDir() {
    std::string pattern = (fs::temp_directory_path() / "art_test_XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's buffer, so pattern then holds the created path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    tempDirs().dirs.push_back(pattern);
    return pattern;
}

fs::path runGenerator() {
    const fs::path dir = scratchDir();
    // Both paths are quoted so that spaces survive the shell; any non-zero status counts as
    // failure.
    const std::string command = std::string("\"") + ART_GENERATOR + "\" \"" + (dir / "out").string() + "\"";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("generator failed: " + command);
    return dir / "out";
}

const fs::path& generatedArt() {
    // Under CTest one run made by a setup test serves every test process.
    static const fs::path dir = [] {
        const char* shared = std::getenv("ART_TEST_OUTPUT");
        return shared && *shared ? fs::path(shared) : runGenerator();
    }();
    return dir;
}

std::vector<std::string> frameSetNames(const core::ProductProfile& profile, int scale) {
    std::vector<std::string> names = core::FrameNames(profile);
    // Scale 1 keeps the plain names, scale 2 maps each name to its double-size form, and any other
    // scale throws.
    if (scale == 2)
        for (std::string& name : names) name = core::DoubleSizeFrameName(name);
    else if (scale != 1)
        throw std::invalid_argument("no frame set at scale " + std::to_string(scale));
    return names;
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

core::PngImage decodeFile(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    return core::DecodePng(bytes.data(), bytes.size());
}

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::vector<Chunk> pngChunks(const std::vector<std::uint8_t>& file) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin()))
        throw std::runtime_error("no PNG signature");
    std::vector<Chunk> chunks;
    std::size_t pos = 8;
    while (pos < file.size()) {
        // At least 12 bytes are needed: length, type and CRC around empty data.
        if (file.size() - pos < 12) throw std::runtime_error("truncated chunk");
        const std::uint32_t length = be32(&file[pos]);
        // Subtracting from the remaining size, rather than adding to length, avoids overflow from
        // a huge length field.
        if (file.size() - pos - 12 < length) throw std::runtime_error("chunk runs past the end");
        const std::uint8_t* type = &file[pos + 4];
        const std::uint32_t crc = be32(type + 4 + length);
        // The CRC is recomputed over type and data and compared with the stored one.
        if (crc != crc32(crc32(0, Z_NULL, 0), type, 4 + length)) throw std::runtime_error("bad chunk CRC");
        chunks.push_back({std::string(type, type + 4), std::vector<std::uint8_t>(type + 4, type + 4 + length)});
        pos += 12 + length;
    }
    return chunks;
}

double angleBetween(double ax, double ay, double bx, double by) {
    // The difference of the two directions is folded into 0..180, so 170° and −170° differ by 340,
    // reported as 20.
    double d = std::fabs(std::atan2(ay, ax) - std::atan2(by, bx)) * 180.0 / M_PI;
    return d > 180.0 ? 360.0 - d : d;
}

}  // namespace arttest
