// The writers on small images where the expected bytes are known.
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "art_test_support.h"
#include "image.h"
#include "png_writer.h"
#include "win_formats.h"

namespace {

using namespace arttest;

// Packs one pixel the way a Cairo ARGB32 surface holds it in a native 32-bit word: alpha in the
// top byte, then red, green and blue, so argb(128, 64, 0, 128) gives 0x80400080.
std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) { return a << 24 | r << 16 | g << 8 | b; }

// Each case pairs a premultiplied Cairo pixel with the straight r, g, b, a that fromCairo must
// give, each channel scaled by 255 / alpha and rounded: alpha 3 with 1, 2, 3 gives 85, 170, 255,
// and alpha 1 with red 1 gives 255.
TEST(FromCairo, UnpremultipliesWithRoundingAndClearsTransparentPixels) {
    struct Case {
        std::uint32_t premultiplied;
        std::array<std::uint8_t, 4> straight;
    };
    const Case cases[] = {
        {argb(255, 12, 200, 255), {12, 200, 255, 255}},  // opaque: unchanged
        {argb(128, 64, 0, 128), {128, 0, 255, 128}},     // 64 * 255 / 128 = 127.5 rounds up
        {argb(3, 1, 2, 3), {85, 170, 255, 3}},
        {argb(1, 1, 0, 0), {255, 0, 0, 1}},
        {argb(0, 0, 0, 0), {0, 0, 0, 0}},
        {argb(0, 9, 9, 9), {0, 0, 0, 0}},  // colour left under alpha 0 must not leak
    };
    const int n = int(std::size(cases));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, 1);
    // Direct writes into the surface memory are bracketed by flush before and mark_dirty after,
    // the Cairo rule for touching image data outside its drawing calls.
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    for (int i = 0; i < n; ++i) row[i] = cases[i].premultiplied;
    cairo_surface_mark_dirty(s);
    const art::RgbaImage img = art::fromCairo(s);
    cairo_surface_destroy(s);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = img.at(i, 0);
        EXPECT_EQ((std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]}), cases[i].straight) << "case " << i;
    }
}

// Rows that favour different filters (flat, gradients, noise) and transparent pixels.
art::RgbaImage testPattern(int w, int h) {
    art::RgbaImage img(w, h);
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            // The seed is fixed and the state steps once per pixel in every row, whatever that row
            // uses, so the pattern is the same on every run.
            state = state * 1103515245u + 12345u;
            switch (y % 4) {
                case 0: p[0] = 200; p[1] = 100; p[2] = 50; p[3] = 255; break;
                case 1: p[0] = std::uint8_t(x * 7); p[1] = std::uint8_t(y * 5); p[2] = std::uint8_t(x + y); p[3] = std::uint8_t(x * 3); break;
                // Channel k takes the byte at bit 8 + 4k of the state, so the four slices overlap
                // and all skip the low bits, which repeat with short periods in a generator of
                // this form.
                case 2: for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(state >> (8 + 4 * k)); break;
                default: break;  // fully transparent
            }
        }
    return img;
}

// Line art on a clear ground: a few opaque strokes whose rows repeat with small shifts,
// where unfiltered rows deflate smaller than the heuristic's residuals.
art::RgbaImage lineArt(int w, int h) {
    art::RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y / 3) % 11 < 3 || (x * 2 + y) % 17 == 0) {
                std::uint8_t* p = img.at(x, y);
                p[0] = 230;
                p[1] = std::uint8_t(90 + (x + y / 3) % 11 * 40);
                p[2] = 20;
                p[3] = std::uint8_t((x + y / 3) % 11 == 2 ? 128 : 255);
            }
    return img;
}

// Inflates the first IDAT chunk into a buffer of at most 1 MiB and throws when there is no IDAT or
// it does not inflate there; the largest fixture needs 40 * (64 * 4 + 1) = 10280 bytes.
std::vector<std::uint8_t> idatRows(const std::vector<std::uint8_t>& png) {
    for (const Chunk& c : pngChunks(png))
        if (c.type == "IDAT") {
            uLongf size = 1 << 20;
            std::vector<std::uint8_t> raw(size);
            if (uncompress(raw.data(), &size, c.data.data(), static_cast<uLong>(c.data.size())) != Z_OK)
                throw std::runtime_error("IDAT does not inflate");
            raw.resize(size);
            return raw;
        }
    throw std::runtime_error("no IDAT");
}

// For each fixture, all three filterings must decode to the exact pixels as 8-bit RGBA (colour
// type 6), and Smallest must come out at the size of whichever of the other two is smaller.
TEST(EncodePng, EveryRowFilteringDecodesBackToTheSamePixelsAndTheDefaultKeepsTheSmaller) {
    using art::RowFilters;
    struct Case {
        const char* what;
        art::RgbaImage image;
    };
    const Case cases[] = {{"mixed rows", testPattern(37, 12)}, {"line art", lineArt(64, 40)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Indexed by the enum's integer value, so the three filterings must map to 0, 1 and 2.
        std::size_t sizes[3] = {};
        for (RowFilters filters : {RowFilters::PerRowHeuristic, RowFilters::None, RowFilters::Smallest}) {
            const std::vector<std::uint8_t> png = art::encodePng(c.image, "art_generator 1.0", filters);
            const core::PngImage back = core::DecodePng(png.data(), png.size());
            EXPECT_EQ(back.width, std::uint32_t(c.image.width));
            EXPECT_EQ(back.height, std::uint32_t(c.image.height));
            EXPECT_EQ(back.colorType, 6);
            EXPECT_EQ(back.rgba, c.image.pixels) << int(filters);
            sizes[int(filters)] = png.size();
            if (filters == RowFilters::None) {
                const std::vector<std::uint8_t> rows = idatRows(png);
                // Each raw row is one filter byte then width * 4 bytes; for the 37-pixel pattern
                // the filter bytes sit at 0, 149, 298 and so on.
                for (std::size_t at = 0; at < rows.size(); at += std::size_t(c.image.width) * 4 + 1)
                    ASSERT_EQ(rows[at], 0) << "row filter byte at " << at;
            }
        }
        EXPECT_EQ(sizes[int(RowFilters::Smallest)],
                  std::min(sizes[int(RowFilters::PerRowHeuristic)], sizes[int(RowFilters::None)]));
    }
    // The two fixtures favour different filterings, so both branches of the choice run.
    const std::size_t heuristicMixed = art::encodePng(cases[0].image, "", RowFilters::PerRowHeuristic).size();
    const std::size_t noneMixed = art::encodePng(cases[0].image, "", RowFilters::None).size();
    const std::size_t heuristicLines = art::encodePng(cases[1].image, "", RowFilters::PerRowHeuristic).size();
    const std::size_t noneLines = art::encodePng(cases[1].image, "", RowFilters::None).size();
    EXPECT_LT(heuristicMixed, noneMixed);
    EXPECT_LT(noneLines, heuristicLines);
}

// The ICO has a 6-byte header and 16-byte directory entries; the first entry holds its data size
// at 6 + 8 and its offset at 6 + 12. The data is a 40-byte header, 33 * 2 * 4 colour bytes, then
// two 8-byte mask rows, 320 bytes in all.
TEST(EncodeIco, MaskRowsArePaddedToFourBytesAndSetWhereAlphaIsZero) {
    // 33 pixels wide: the mask row needs 5 bytes and is padded to 8.
    art::RgbaImage img(33, 2);
    for (int x = 0; x < 33; ++x) img.at(x, 0)[3] = (x % 3 == 0) ? 0 : 255;  // top row: every third clear
    img.at(32, 1)[3] = 10;                                                    // bottom row: clear but the last
    img.at(5, 0)[0] = 0x11;
    img.at(5, 0)[2] = 0x33;
    const std::vector<std::uint8_t> ico = art::encodeIco({img});
    const std::uint8_t* dib = &ico[le32(&ico[6 + 12])];
    const std::uint8_t* colour = dib + 40;
    const std::uint8_t* mask = colour + 33 * 2 * 4;
    ASSERT_EQ(le32(&ico[6 + 8]), 40u + 33 * 2 * 4 + 8 * 2);
    // Bottom-up: the file's first rows are the image's last.
    EXPECT_EQ(colour[(33 + 5) * 4 + 0], 0x33);  // blue first
    EXPECT_EQ(colour[(33 + 5) * 4 + 2], 0x11);
    const std::uint8_t bottom[8] = {0xff, 0xff, 0xff, 0xff, 0x00, 0, 0, 0};
    // Mask bits start at the high bit for x = 0: x 0, 3, 6 give 0x92 and x 9, 12, 15 give 0x49. In
    // the bottom row, x = 32 with alpha 10 stays unmasked.
    const std::uint8_t top[8] = {0x92, 0x49, 0x24, 0x92, 0x00, 0, 0, 0};  // x = 0, 3, 6, ... 30
    EXPECT_EQ(0, std::memcmp(mask, bottom, 8));
    EXPECT_EQ(0, std::memcmp(mask + 8, top, 8));
}

// The gradients give far more than 256 colours, so the palette must approximate them within 24 per
// channel, while entry 0 is kept for the 240, 240, 240 key pixel alone, even with 239, 240, 240
// beside it.
TEST(EncodeBmp8, ManyColoursFitThePaletteClosely_AndOnlyTheKeyColourUsesEntryZero) {
    art::RgbaImage img(49, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 49; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = std::uint8_t(x * 5);
            p[1] = std::uint8_t(y * 11);
            p[2] = std::uint8_t((x * y) % 256);
            p[3] = 255;
        }
    const std::array<std::uint8_t, 3> key{240, 240, 240};
    img.at(0, 22)[0] = img.at(0, 22)[1] = img.at(0, 22)[2] = 240;  // bottom-left
    img.at(1, 22)[0] = 239;                                        // near the key, must not join it
    img.at(1, 22)[1] = img.at(1, 22)[2] = 240;

    const std::vector<std::uint8_t> bmp = art::encodeBmp8(img);
    const std::uint32_t offset = le32(&bmp[10]);
    // 49 index bytes per row, padded up to a multiple of 4; the palette starts at 54, after the
    // 14-byte file header and the 40-byte info header.
    const std::size_t stride = 52;
    ASSERT_EQ(bmp.size(), offset + stride * 23);
    // Palette entries are stored blue, green, red, reserved; this returns them as r, g, b.
    auto entry = [&](int i) {
        return std::array<std::uint8_t, 3>{bmp[54 + i * 4 + 2], bmp[54 + i * 4 + 1], bmp[54 + i * 4]};
    };
    EXPECT_EQ(entry(0), key);
    int worst = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 49; ++x) {
            // Rows are bottom-up, so image row y is file row 22 - y.
            const std::uint8_t index = bmp[offset + (22 - y) * stride + x];
            const bool isKey = x == 0 && y == 22;
            ASSERT_EQ(index == 0, isKey) << x << "," << y;
            const auto c = entry(index);
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(c[k]) - img.at(x, y)[k]));
        }
    EXPECT_LE(worst, 24);
}

// Three colours fit the palette outright, so every pixel must map to its exact colour; rows of 5
// index bytes are padded to 8.
TEST(EncodeBmp8, FewColoursAreKeptExactly) {
    art::RgbaImage img(5, 3);
    const std::uint8_t colours[3][3] = {{240, 240, 240}, {200, 10, 10}, {20, 60, 150}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::copy(colours[(x + y) % 3], colours[(x + y) % 3] + 3, img.at(x, y));
            img.at(x, y)[3] = 255;
        }
    const std::vector<std::uint8_t> bmp = art::encodeBmp8(img);
    const std::uint32_t offset = le32(&bmp[10]);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t i = bmp[offset + (2 - y) * 8 + x];
            const std::uint8_t* want = img.at(x, y);
            EXPECT_EQ(bmp[54 + i * 4 + 2], want[0]);
            EXPECT_EQ(bmp[54 + i * 4 + 1], want[1]);
            EXPECT_EQ(bmp[54 + i * 4], want[2]);
        }
}

}  // namespace
