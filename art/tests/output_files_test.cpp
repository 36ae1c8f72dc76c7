// The files the programs are built from: names, sizes and formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cctype>
#include <ostream>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "art_test_support.h"
#include "base/profile.h"
#include "libpng_reference.h"

namespace {

using namespace arttest;

// One frame set of a program: the folder, the profile that names its frames, the side of each
// square frame in pixels, and the scale, whose double set is twice the base size.
struct FrameSet {
    const char* dir;
    const core::ProductProfile& (*profile)();
    std::uint32_t size;
    int scale;  // 1: the 96-dpi frames; 2: the same drawn at twice the size

    std::vector<std::string> names() const { return frameSetNames(profile(), scale); }
};

// Four parameter values: each program's base and double-size set, 140 and 280 pixels for zorvane,
// 60 and 120 for quellum.
const FrameSet kFrameSets[] = {
    {"zorvane", core::ZorvaneProfile, 140, 1},
    {"zorvane", core::ZorvaneProfile, 280, 2},
    {"quellum", core::QuellumProfile, 60, 1},
    {"quellum", core::QuellumProfile, 120, 2},
};

// Gives "zorvane" or "zorvane_double"; gtest uses it as the parameter's name, which must hold only
// letters, digits and underscores.
std::string setName(const FrameSet& set) { return std::string(set.dir) + (set.scale == 2 ? "_double" : ""); }

// gtest finds PrintTo by argument-dependent lookup, so failures name the set instead of dumping
// its bytes.
void PrintTo(const FrameSet& set, std::ostream* os) { *os << setName(set); }

class FrameSetTest : public ::testing::TestWithParam<FrameSet> {};

// A tEXt chunk's data is the keyword, one null byte, then the text; appending the null as a char
// keeps it, where a string literal would end there.
std::string textPayload(const std::string& software) { return std::string("Software") + '\0' + software; }

// Checks one generated PNG: the exact chunk order, the IHDR fields, both Software text chunks, an
// empty IEND, the decoded size, and that no fully transparent pixel keeps colour.
void expectFramePng(const fs::path& file, std::uint32_t width, std::uint32_t height) {
    SCOPED_TRACE(file.string());
    const std::vector<std::uint8_t> bytes = readBytes(file);
    const std::vector<Chunk> chunks = pngChunks(bytes);
    std::vector<std::string> types;
    for (const Chunk& c : chunks) types.push_back(c.type);
    // ASSERT ends the check here when the order differs, so the fixed chunk indices below always
    // point at the chunk named.
    ASSERT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "iTXt", "IDAT", "IEND"}));

    const std::vector<std::uint8_t>& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(be32(&ihdr[0]), width);
    EXPECT_EQ(be32(&ihdr[4]), height);
    EXPECT_EQ(std::vector<std::uint8_t>(ihdr.begin() + 8, ihdr.end()),
              (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));  // depth, RGBA, deflate, filter 0, not interlaced

    const std::string text(chunks[1].data.begin(), chunks[1].data.end());
    EXPECT_EQ(text, textPayload("art_generator 1.0"));
    const std::string itext(chunks[2].data.begin(), chunks[2].data.end());
    // iTXt data after the keyword is its null, the compression flag and method, an empty language
    // tag and an empty translated keyword, each null-ended: five zero bytes before the text.
    EXPECT_EQ(itext, std::string("Software") + std::string(5, '\0') + "art_generator 1.0");
    EXPECT_TRUE(chunks[4].data.empty());

    const core::PngImage img = core::DecodePng(bytes.data(), bytes.size());
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);
    // Straight alpha: a fully transparent pixel carries no colour.
    std::size_t transparentWithColour = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        if (img.rgba[i + 3] == 0 && (img.rgba[i] | img.rgba[i + 1] | img.rgba[i + 2]) != 0) ++transparentWithColour;
    EXPECT_EQ(transparentWithColour, 0u);
}

// Each name the profile gives for the set must exist as a PNG of the set's square size.
TEST_P(FrameSetTest, EveryNamedFrameIsAnRgbaPngOfTheSetsSizeWithExactlyTheFiveChunks) {
    const FrameSet& set = GetParam();
    for (const std::string& name : set.names())
        expectFramePng(generatedArt() / set.dir / "frames" / (name + ".png"), set.size, set.size);
}

// One program's frames folder and resource script hold both of its sets.
struct Program {
    const char* dir;
    const core::ProductProfile& (*profile)();

    // The scale-1 names first, then the scale-2 names, the order the resource script must follow.
    std::vector<std::string> names() const {
        std::vector<std::string> all = frameSetNames(profile(), 1), doubles = frameSetNames(profile(), 2);
        all.insert(all.end(), doubles.begin(), doubles.end());
        return all;
    }
};

void PrintTo(const Program& program, std::ostream* os) { *os << program.dir; }

class ProgramFramesTest : public ::testing::TestWithParam<Program> {};

// Compares the sets of entry names in the frames folder alone, so any missing frame, stray file or
// subfolder makes them differ.
TEST_P(ProgramFramesTest, TheFramesFolderHoldsBothSetsAndNothingElse) {
    const Program& program = GetParam();
    std::set<std::string> expected, found;
    for (const std::string& name : program.names()) expected.insert(name + ".png");
    for (const auto& entry : fs::directory_iterator(generatedArt() / program.dir / "frames"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
}

// The 96-dpi set first, then the double-size set, each in the profile's order.
TEST_P(ProgramFramesTest, ResourceScriptNamesEveryFrameInOrderByAbsolutePath) {
    const Program& program = GetParam();
    std::ifstream rc(generatedArt() / program.dir / "frames.rc");
    // Each line after the first must be exactly L"name" RCDATA "path", with name and path captured
    // without quotes.
    const std::regex line(R"re(L"([^"]+)" RCDATA "([^"]+)")re");
    std::vector<std::string> names;
    std::string text;
    ASSERT_TRUE(std::getline(rc, text));
    EXPECT_EQ(text, "LANGUAGE 0, 0");  // LANG_NEUTRAL, SUBLANG_NEUTRAL
    while (std::getline(rc, text)) {
        std::smatch m;
        // regex_match must match the whole line, so a blank line or a line of any other shape in
        // the script fails.
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        const fs::path path = m[2].str();
        EXPECT_TRUE(path.is_absolute()) << text;
        EXPECT_EQ(path.filename().string(), m[1].str() + ".png");
        // fs::equivalent compares file identity, so an absolute path spelled differently from the
        // generated folder still passes when it names the same file.
        EXPECT_TRUE(fs::equivalent(path, generatedArt() / program.dir / "frames" / path.filename())) << text;
        names.push_back(m[1].str());
    }
    // The resource names must follow program.names() exactly: base set first, then the double set,
    // each in profile order.
    EXPECT_EQ(names, program.names());
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFramesTest,
                         ::testing::Values(Program{"zorvane", core::ZorvaneProfile},
                                           Program{"quellum", core::QuellumProfile}),
                         [](const auto& info) { return std::string(info.param.dir); });

// The creature must not be cut off by the frame at any turn or wing position.
TEST_P(FrameSetTest, EveryFrameLeavesAClearMarginAtItsEdges) {
    const FrameSet& set = GetParam();
    // Two pixels at scale 1 and four at scale 2; for a 140-pixel frame the band is x or y below 2
    // or from 138 up.
    const std::uint32_t margin = 2 * set.scale;
    for (const std::string& name : set.names()) {
        const core::PngImage img = decodeFile(generatedArt() / set.dir / "frames" / (name + ".png"));
        for (std::uint32_t y = 0; y < img.height; ++y)
            for (std::uint32_t x = 0; x < img.width; ++x) {
                const bool edge = x < margin || y < margin || x >= img.width - margin || y >= img.height - margin;
                if (edge) {
                    // ASSERT ends the test at the first edge pixel with any alpha, naming the
                    // frame and position.
                    ASSERT_EQ(img.rgba[(y * img.width + x) * 4 + 3], 0) << name << " at " << x << "," << y;
                }
            }
    }
}

// Our writer and our decoder could share a mistake that cancels out; a second decoder
// must see the same pixels.
TEST_P(FrameSetTest, LibpngDecodesEveryFrameToTheSamePixels) {
    const FrameSet& set = GetParam();
    for (const std::string& name : set.names()) {
        const std::vector<std::uint8_t> bytes = readBytes(generatedArt() / set.dir / "frames" / (name + ".png"));
        const ReferenceImage ref = decodeWithLibpng(bytes.data(), bytes.size());
        // decodeWithLibpng reports failure through a non-empty error string, which must be empty
        // before its pixels are compared.
        ASSERT_EQ(ref.error, "") << name;
        const core::PngImage ours = core::DecodePng(bytes.data(), bytes.size());
        ASSERT_EQ(ours.width, ref.width) << name;
        ASSERT_EQ(ours.height, ref.height) << name;
        // ASSERT_TRUE on == keeps a mismatch from printing both whole pixel vectors.
        ASSERT_TRUE(ours.rgba == ref.rgba) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FrameSetTest, ::testing::ValuesIn(kFrameSets),
                         [](const auto& info) { return setName(info.param); });

// --- icons -------------------------------------------------------------------------------

struct IconCase {
    const char* file;
    std::vector<int> sizes;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.file; }

class IconTest : public ::testing::TestWithParam<IconCase> {};

// Header: reserved 0, type 1, the entry count; then one 16-byte entry each, in the listed size
// order, each pointing at a 32-bit DIB with a 1-bit mask.
TEST_P(IconTest, ClassicEntriesOf32BitBgraWithAMaskThatMatchesTheAlpha) {
    const IconCase& c = GetParam();
    const std::vector<std::uint8_t> ico = readBytes(generatedArt() / c.file);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le16(&ico[0]), 0);
    EXPECT_EQ(le16(&ico[2]), 1);  // icon, not cursor
    ASSERT_EQ(le16(&ico[4]), c.sizes.size());
    ASSERT_GE(ico.size(), 6 + 16 * c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        SCOPED_TRACE(std::string(c.file) + " entry " + std::to_string(i));
        const std::uint8_t* entry = &ico[6 + 16 * i];
        const int size = c.sizes[i];
        // Width and height are single bytes, so 256 appears as 256 & 0xff, which is 0.
        EXPECT_EQ(entry[0], size & 0xff);  // 256 is written as 0
        EXPECT_EQ(entry[1], size & 0xff);
        EXPECT_EQ(le16(entry + 4), 1);   // planes
        EXPECT_EQ(le16(entry + 6), 32);  // bits per pixel
        const std::uint32_t bytes = le32(entry + 8), offset = le32(entry + 12);
        // Mask rows are 1 bit per pixel, padded to 4 bytes: 4 bytes for sizes up to 32, 8 for 48,
        // 32 for 256.
        const std::uint32_t maskStride = (size + 31) / 32 * 4;
        // The DIB header, colour and mask exactly; for 16 pixels that is 40 + 1024 + 4 * 16 = 1128
        // bytes.
        ASSERT_EQ(bytes, 40 + size * size * 4 + maskStride * size);
        ASSERT_LE(std::size_t(offset) + bytes, ico.size());

        const std::uint8_t* dib = &ico[offset];
        // An embedded PNG entry starts with the PNG signature, whose bytes 1 to 3 read PNG.
        ASSERT_NE(std::string(dib + 1, dib + 4), "PNG");  // a classic entry, not an embedded PNG
        EXPECT_EQ(le32(dib), 40u);
        EXPECT_EQ(le32(dib + 4), std::uint32_t(size));
        EXPECT_EQ(le32(dib + 8), std::uint32_t(2 * size));  // colour rows plus mask rows
        EXPECT_EQ(le16(dib + 12), 1);
        EXPECT_EQ(le16(dib + 14), 32);
        EXPECT_EQ(le32(dib + 16), 0u);  // BI_RGB

        const std::uint8_t* colour = dib + 40;
        const std::uint8_t* mask = colour + size * size * 4;
        int opaque = 0, clear = 0, partial = 0;
        // Colour rows and mask rows are stored in the same bottom-up order, so row indices match
        // without flipping; mask bits start at the high bit for x = 0.
        for (int row = 0; row < size; ++row)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t alpha = colour[(row * size + x) * 4 + 3];
                const bool masked = mask[row * maskStride + x / 8] & (0x80 >> (x % 8));
                ASSERT_EQ(masked, alpha == 0) << "row " << row << " column " << x;
                opaque += alpha == 255;
                clear += alpha == 0;
                partial += alpha > 0 && alpha < 255;
            }
        // A picture with soft edges on a clear ground, not a blank or a filled square.
        EXPECT_GT(opaque, size * size / 10);
        // Over a tenth opaque, over a fifth clear and at least one partial pixel, for every size
        // including 16.
        EXPECT_GT(clear, size * size / 5);
        EXPECT_GT(partial, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, IconTest,
                         ::testing::Values(IconCase{"zorvane/app.ico", {256, 48, 40, 32, 24, 20, 16}},
                                           IconCase{"zorvane/tray.ico", {48, 40, 32, 24, 20, 16}},
                                           IconCase{"quellum/app.ico", {256, 48, 40, 32, 24, 20, 16}},
                                           IconCase{"quellum/tray.ico", {48, 40, 32, 24, 20, 16}}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // Any character but a letter or digit becomes an underscore, so
                             // "zorvane/app.ico" names the case zorvane_app_ico.
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

// --- like-button glyphs ------------------------------------------------------------------

struct Bmp {
    int width = 0, height = 0;
    // A palette entry is held here as r, g, b, reordered from the file's b, g, r.
    std::vector<std::array<std::uint8_t, 3>> palette;  // r, g, b
    std::vector<std::uint8_t> index;                   // top-down, width * height
};

// Reads an 8-bit uncompressed bottom-up BMP with a 40-byte info header, throwing on any other
// form, and returns its palette and its rows flipped to top-down.
Bmp parseBmp8(const std::vector<std::uint8_t>& f) {
    Bmp out;
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') throw std::runtime_error("not a BMP");
    // The file size field at offset 2 must equal the file's length exactly.
    if (le32(&f[2]) != f.size()) throw std::runtime_error("file size field is wrong");
    const std::uint32_t pixels = le32(&f[10]);
    const std::uint8_t* h = &f[14];
    if (le32(h) != 40) throw std::runtime_error("not a BITMAPINFOHEADER");
    out.width = int(le32(h + 4));
    // Read as signed, so a top-down file with a negative height is refused rather than read as a
    // huge one.
    const auto height = std::int32_t(le32(h + 8));
    if (height <= 0) throw std::runtime_error("not bottom-up");
    out.height = height;
    if (le16(h + 12) != 1 || le16(h + 14) != 8 || le32(h + 16) != 0) throw std::runtime_error("not 8-bit BI_RGB");
    // A colours-used field of 0 means a full 256-entry palette for 8-bit images.
    const std::uint32_t used = le32(h + 32) ? le32(h + 32) : 256;
    // The palette, from byte 54 on, must end at or before the pixel data offset.
    if (used > 256 || 54 + used * 4 > pixels) throw std::runtime_error("palette does not fit");
    for (std::uint32_t i = 0; i < used; ++i) out.palette.push_back({f[54 + i * 4 + 2], f[54 + i * 4 + 1], f[54 + i * 4]});
    const std::size_t stride = (out.width + 3) / 4 * 4;
    // Rows are padded to a multiple of 4 bytes, and the pixel data must run exactly to the end of
    // the file.
    if (pixels + stride * out.height != f.size()) throw std::runtime_error("pixel data size is wrong");
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = &f[pixels + (out.height - 1 - y) * stride];
        out.index.insert(out.index.end(), row, row + out.width);
    }
    return out;
}

struct GlyphCase {
    const char* file;
    // The colour the word on the right must be written in, as a test on r, g, b.
    bool (*wordColour)(const std::array<std::uint8_t, 3>&);
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.file; }

class LikeGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

// A 49 by 23 palette bitmap whose every index lies within its palette, keyed on the 240, 240, 240
// face colour, with over 40 skin-toned pixels in columns 0 to 19 and over 40 word-coloured pixels
// from column 21 on.
TEST_P(LikeGlyphTest, PaletteBitmapWithAThumbOnTheLeftAndTheWordOnTheRight) {
    const Bmp bmp = parseBmp8(readBytes(generatedArt() / GetParam().file));
    ASSERT_EQ(bmp.width, 49);
    ASSERT_EQ(bmp.height, 23);
    for (std::uint8_t i : bmp.index) ASSERT_LT(i, bmp.palette.size());
    // The bottom-left pixel is the button face, which a picture button shows as transparent.
    const std::uint8_t key = bmp.index[(bmp.height - 1) * bmp.width];
    EXPECT_EQ(bmp.palette[key], (std::array<std::uint8_t, 3>{240, 240, 240}));

    int thumb = 0, word = 0;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            const auto& c = bmp.palette[bmp.index[y * bmp.width + x]];
            if (x < 20 && c[0] > 230 && c[1] > 180 && c[1] < 230 && c[2] < 200) ++thumb;  // skin tone
            if (x >= 21 && GetParam().wordColour(c)) ++word;
        }
    EXPECT_GT(thumb, 40);
    EXPECT_GT(word, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LikeGlyphTest,
    ::testing::Values(GlyphCase{"zorvane/like.bmp", [](const auto& c) { return c[2] > 120 && c[0] < 100; }},
                      GlyphCase{"quellum/like.bmp", [](const auto& c) { return c[0] > 180 && c[1] < 90 && c[2] < 90; }}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 7); });

// --- the settings picture ----------------------------------------------------------------

TEST(SettingsPicture, LaptopScreenLiesUnderTheWholeReachOfTheBobbingLikeButton) {
    const fs::path file = generatedArt() / "zorvane" / "picture.png";
    expectFramePng(file, 128, 175);
    const core::PngImage img = decodeFile(file);
    // The button covers (66,56)-(117,81) and bobs one pixel up.
    for (std::uint32_t y = 55; y < 81; ++y)
        for (std::uint32_t x = 66; x < 117; ++x) {
            const std::uint8_t* p = &img.rgba[(y * img.width + x) * 4];
            ASSERT_EQ(p[3], 255) << x << "," << y;
            // Screen blue means opaque with blue more than 40 above red.
            ASSERT_GT(p[2], p[0] + 40) << "not screen blue at " << x << "," << y;
        }
    // Drawn with transparency over the window: the corners are clear.
    for (const auto [x, y] : {std::pair{0u, 0u}, {127u, 0u}, {0u, 174u}, {127u, 174u}})
        EXPECT_EQ(img.rgba[(y * img.width + x) * 4 + 3], 0);
}


// --- pictures with alpha for the Linux desktop ---------------------------------------------

TEST(IconPngs, EachProgramHasItsIconAtEverySizeWithSoftEdgesOnAClearGround) {
    // Two programs at seven sizes each; each file has the frames' PNG form and the same opaque,
    // clear and partial minimums as the ICO entries.
    for (const char* program : {"zorvane", "quellum"})
        for (int size : {16, 22, 24, 32, 48, 64, 128}) {
            const fs::path file = generatedArt() / program / "icons" / (std::to_string(size) + ".png");
            expectFramePng(file, size, size);
            const core::PngImage img = decodeFile(file);
            int opaque = 0, clear = 0, partial = 0;
            // Steps four bytes from index 3, so only alpha bytes are counted.
            for (std::size_t i = 3; i < img.rgba.size(); i += 4) {
                opaque += img.rgba[i] == 255;
                clear += img.rgba[i] == 0;
                partial += img.rgba[i] > 0 && img.rgba[i] < 255;
            }
            EXPECT_GT(opaque, size * size / 10) << file;
            EXPECT_GT(clear, size * size / 5) << file;
            EXPECT_GT(partial, 0) << file;
        }
}

// Compares each program's PNG glyph with its bitmap pixel by pixel: a clear PNG pixel must be the
// key colour in the bitmap, and every other must be fully opaque and near the bitmap's palette
// colour.
TEST(LikePng, TheGlyphWithTheButtonFaceMadeClearAndNothingElse) {
    for (const char* program : {"zorvane", "quellum"}) {
        const Bmp bmp = parseBmp8(readBytes(generatedArt() / program / "like.bmp"));
        const fs::path file = generatedArt() / program / "like.png";
        expectFramePng(file, 49, 23);
        const core::PngImage png = decodeFile(file);
        // The bitmap's palette only comes near the picture's colours.
        auto near = [](const std::array<std::uint8_t, 3>& a, const std::uint8_t* b) {
            for (int i = 0; i < 3; ++i)
                if (std::abs(int(a[i]) - int(b[i])) > 12) return false;
            return true;
        };
        int clear = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 49; ++x) {
                const auto& c = bmp.palette[bmp.index[y * 49 + x]];
                const std::uint8_t* p = &png.rgba[(y * 49 + x) * 4];
                if (p[3] == 0) {
                    ASSERT_EQ(c, (std::array<std::uint8_t, 3>{240, 240, 240})) << program << " " << x << "," << y;
                    ++clear;
                } else {
                    ASSERT_EQ(p[3], 255) << program << " " << x << "," << y;
                    ASSERT_TRUE(near(c, p)) << program << " " << x << "," << y;
                }
            }
        // More than 49 * 23 / 4 = 281 of the 1127 pixels must be clear.
        EXPECT_GT(clear, 49 * 23 / 4) << program;
    }
}

}  // namespace
