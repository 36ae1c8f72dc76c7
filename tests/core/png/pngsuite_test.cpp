// Every file of the public PngSuite: the valid ones decode to the pixels of their
// reference and of libpng, the corrupt ones (names starting with x) are refused for
// the reason the suite built them to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "libpng_reference.h"
#include "png/png_decoder.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. If the file cannot be opened, the stream yields nothing and
// the vector is empty, which is why callers assert that it is not empty before decoding.
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reference json files are flat arrays of non-negative integers.
std::vector<unsigned> readJsonNumbers(const fs::path& path) {
    std::ifstream in(path);
    std::vector<unsigned> numbers;
    bool inNumber = false;
    unsigned value = 0;
    for (char c; in.get(c);) {
        if (c >= '0' && c <= '9') {
            // A digit that follows a non-digit starts a new value from 0 rather than extending the
            // previous one.
            value = (inNumber ? value * 10 : 0) + unsigned(c - '0');
            inNumber = true;
        } else if (inNumber) {
            numbers.push_back(value);
            inNumber = false;
        }
    }
    // A number at the very end of the file has no following character to close it, so it is pushed
    // here.
    if (inNumber) numbers.push_back(value);
    return numbers;
}

// Collects the stems of the .png files under PNGSUITE_DIR/png, keeping those whose first letter is
// 'x' when corrupt is true and the others when it is false. The error_code overload turns a
// missing directory into an empty list instead of an exception while the test suites are being
// instantiated.
std::vector<std::string> suiteNames(bool corrupt) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(PNGSUITE_DIR) / "png", ec)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".png") continue;
        const std::string stem = p.stem().string();
        if ((stem[0] == 'x') == corrupt) names.push_back(stem);
    }
    // Directory order is unspecified, so sorting keeps the test names and their order the same on
    // every run.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path pngPath(const std::string& stem) { return fs::path(PNGSUITE_DIR) / "png" / (stem + ".png"); }

// Uses the stem itself as the test name. PngSuite stems are plain letters and digits, so they are
// valid gtest names.
std::string nameOf(const testing::TestParamInfo<std::string>& info) { return info.param; }

// Maps byte index i to pixel i / 4 and channel i % 4 of an RGBA row-major buffer. For example,
// with width 32, i = 130 is pixel 32, which reports x=0 y=1 channel 2. Returns "" when the buffers
// match and "sizes differ" when one is a prefix of the other.
std::string firstDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                            std::uint32_t width) {
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        if (got[i] != want[i]) {
            const std::size_t pixel = i / 4;
            return "first difference at x=" + std::to_string(pixel % width) + " y=" + std::to_string(pixel / width) +
                   " channel " + std::to_string(i % 4) + ": got " + std::to_string(got[i]) + ", want " +
                   std::to_string(want[i]);
        }
    }
    return got.size() == want.size() ? "" : "sizes differ";
}

class ValidSuiteFile : public testing::TestWithParam<std::string> {};

TEST_P(ValidSuiteFile, DecodesToTheReferencePixels) {
    const std::string stem = GetParam();
    const std::vector<std::uint8_t> file = readFile(pngPath(stem));
    ASSERT_FALSE(file.empty());
    const core::PngImage img = core::DecodePng(file.data(), file.size());

    // Names end in colour type, a letter and the bit depth ("basn3p04"); the fourth
    // letter tells interlacing.
    EXPECT_EQ(img.colorType, stem[stem.size() - 4] - '0');
    // The last two characters are the bit depth, so "basn3p04" gives stoi("04") = 4.
    EXPECT_EQ(img.bitDepth, std::stoi(stem.substr(stem.size() - 2)));
    // Stems such as "basi0g01" have 'i' as the fourth letter for Adam7 and 'n' for none.
    EXPECT_EQ(img.interlace, stem[3] == 'i' ? 1 : 0);
    // Whatever the source format, the decoder outputs 4 bytes per pixel.
    ASSERT_EQ(img.rgba.size(), std::size_t(img.width) * img.height * 4);

    // The reference keeps 16-bit samples at full width; the decoder keeps their high byte.
    const std::vector<unsigned> json = readJsonNumbers(fs::path(PNGSUITE_DIR) / "json" / (stem + ".json"));
    // A 16-bit reference sample such as 0xABCD shifts down to its high byte 0xAB. Samples at other
    // depths are compared as stored.
    const unsigned shift = img.bitDepth == 16 ? 8 : 0;
    std::vector<std::uint8_t> want;
    for (unsigned v : json) want.push_back(std::uint8_t(v >> shift));
    // A size mismatch stops the test here, before the element comparison and firstDifference run.
    ASSERT_EQ(want.size(), img.rgba.size()) << "reference size";
    EXPECT_TRUE(img.rgba == want) << firstDifference(img.rgba, want, img.width);
}

// Cross-checks the decoder against libpng on the same bytes. Asserting an empty ref.error first
// means a file libpng itself rejects is reported as a reference failure rather than a pixel
// mismatch.
TEST_P(ValidSuiteFile, MatchesLibpng) {
    const std::vector<std::uint8_t> file = readFile(pngPath(GetParam()));
    const ReferenceImage ref = decodeWithLibpng(file.data(), file.size());
    ASSERT_EQ(ref.error, "");
    const core::PngImage img = core::DecodePng(file.data(), file.size());
    EXPECT_EQ(img.width, ref.width);
    EXPECT_EQ(img.height, ref.height);
    EXPECT_TRUE(img.rgba == ref.rgba) << firstDifference(img.rgba, ref.rgba, img.width);
}

// suiteNames runs during static initialisation, so the set of tests is fixed by the directory
// contents when the binary starts.
INSTANTIATE_TEST_SUITE_P(PngSuite, ValidSuiteFile, testing::ValuesIn(suiteNames(false)), nameOf);

class CorruptSuiteFile : public testing::TestWithParam<std::string> {};

TEST_P(CorruptSuiteFile, IsRefusedForItsFault) {
    // What each corrupt file of the suite is built to show.
    static const std::map<std::string, std::string> reasons = {
        {"xc1n0g08", "invalid colour type 1"},
        {"xc9n2c08", "invalid colour type 9"},
        {"xcrn0g04", "bad signature"},  // line ends rewritten as CR
        {"xcsn0g01", "bad CRC in chunk IDAT"},
        {"xd0n2c08", "unsupported bit depth 0 for colour type 2"},
        {"xd3n2c08", "unsupported bit depth 3 for colour type 2"},
        {"xd9n2c08", "unsupported bit depth 99 for colour type 2"},
        {"xdtn0g01", "no IDAT chunk"},
        {"xhdn0g08", "bad CRC in chunk IHDR"},
        {"xlfn0g04", "bad signature"},  // line ends rewritten as LF
        {"xs1n0g01", "bad signature"},
        {"xs2n0g01", "bad signature"},
        {"xs4n0g01", "bad signature"},
        {"xs7n0g01", "bad signature"},
    };
    // A corrupt file added to the directory without an entry in the map fails here, instead of
    // passing on whatever error it happens to raise.
    const auto reason = reasons.find(GetParam());
    ASSERT_NE(reason, reasons.end()) << "no expected reason listed for " << GetParam();

    const std::vector<std::uint8_t> file = readFile(pngPath(GetParam()));
    ASSERT_FALSE(file.empty());
    // DecodePng must throw PngError. Any other exception type escapes the catch and gtest reports
    // it as a failure. FAIL() runs only if decoding returned normally.
    try {
        core::DecodePng(file.data(), file.size());
        FAIL() << "decoded a corrupt file";
    } catch (const core::PngError& e) {
        // The expected reason only has to appear somewhere in the message, so the decoder may add
        // detail around it.
        EXPECT_NE(std::string(e.what()).find(reason->second), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(PngSuite, CorruptSuiteFile, testing::ValuesIn(suiteNames(true)), nameOf);

}  // namespace
