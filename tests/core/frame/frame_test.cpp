/*
 * Tests three things: the conversion of decoded PNG pixels into premultiplied blue-green-red-alpha
 * frames, the column and row stepping of NextPixel, and CopyAlpha's copying of PNG alpha into an
 * existing bitmap. The image helper builds a PngImage whose rgba buffer already holds four bytes
 * per pixel, so each test chooses exactly what ConvertFrame reads. pixelAt reads a pixel through
 * ScanLine, so the checks hold whatever order the rows are stored in. The ConvertFrame checks
 * cover single pixels, every colour and alpha pair, a non-square image and each colour type.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "frame/frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

core::PngImage image(std::uint32_t width, std::uint32_t height, std::uint8_t colorType, Bytes rgba) {
    core::PngImage png;
    png.width = width;
    png.height = height;
    png.bitDepth = 8;
    png.colorType = colorType;
    png.rgba = std::move(rgba);
    return png;
}

Bytes pixelAt(const core::Frame& f, int x, int y) {
    const std::uint8_t* p = f.ScanLine(y) + 4 * x;
    return Bytes(p, p + 4);
}

TEST(ConvertFrame, PremultipliesWithTruncationInBlueGreenRedOrder) {
    struct Case {
        Bytes rgba;
        Bytes bgra;
    };
    // Each expected colour byte is the source colour times alpha over 255, truncated, with red and
    // blue swapped: 200 * 100 / 255 gives the 78 in the third, red, slot.
    const Case cases[] = {
        {{200, 100, 50, 0}, {0, 0, 0, 0}},          // clear pixels end all zero whatever their colour
        {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{200, 100, 50, 255}, {50, 100, 200, 255}},  // opaque pixels keep their colour
        {{200, 0, 0, 100}, {0, 0, 78, 100}},         // 78.4 truncated
        {{0, 255, 0, 128}, {0, 128, 0, 128}},        // 128.0
        {{0, 0, 1, 254}, {0, 0, 0, 254}},            // 0.996 truncated
        {{10, 20, 30, 200}, {23, 15, 7, 200}},       // 23.5, 15.7, 7.8
    };
    Bytes rgba;
    // All cases share one row, so case i is pixel i of the frame.
    for (const Case& c : cases) rgba.insert(rgba.end(), c.rgba.begin(), c.rgba.end());
    const core::Frame f = core::ConvertFrame(image(std::size(cases), 1, 6, rgba));
    ASSERT_EQ(f.width, int(std::size(cases)));
    ASSERT_EQ(f.height, 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(pixelAt(f, int(i), 0), cases[i].bgra) << "case " << i;
}

TEST(ConvertFrame, EveryColourAndAlphaTruncatesTheExactProduct) {
    // Pixel (c, a) of a 256x256 image carries colour c in all channels and alpha a.
    Bytes rgba;
    // Row a, column c: 65,536 pixels, one for each colour and alpha pair.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) rgba.insert(rgba.end(), {std::uint8_t(c), std::uint8_t(c), std::uint8_t(c), std::uint8_t(a)});
    const core::Frame f = core::ConvertFrame(image(256, 256, 6, rgba));
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t* p = f.ScanLine(a) + 4 * c;
            // Only p[0] is tested against the bound; the other two colour bytes must equal it,
            // since every channel carries the same c.
            const int q = p[0];
            // q is the truncated quotient exactly when q*255 <= c*a < (q+1)*255.
            ASSERT_TRUE(q * 255 <= c * a && c * a < (q + 1) * 255) << "c=" << c << " a=" << a << " gave " << q;
            ASSERT_EQ(p[1], q);
            ASSERT_EQ(p[2], q);
            ASSERT_EQ(p[3], a);
        }
    }
}

TEST(ConvertFrame, RowsStayTopDownInANonSquareImage) {
    Bytes rgba;
    // Red is 10x + y, so a pixel read from the wrong row or column shows a different value, and
    // the expected bytes put it last among the colours.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) rgba.insert(rgba.end(), {std::uint8_t(10 * x + y), 100, std::uint8_t(y), 255});
    const core::Frame f = core::ConvertFrame(image(3, 2, 6, rgba));
    ASSERT_EQ(f.bgra.size(), 3u * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(f, x, y), Bytes({std::uint8_t(y), 100, std::uint8_t(10 * x + y), 255})) << x << "," << y;
}

TEST(ConvertFrame, AlphaIsCopiedOnlyForColourTypesWithAnAlphaChannel) {
    // The same pixels under each colour type: grey+alpha and RGBA take their alpha; the
    // others keep byte 3 at 0, as the plain 24-to-32-bit conversion leaves it, so their
    // colours premultiply to 0 -- even a palette alpha from tRNS is not used.
    const Bytes rgba = {90, 90, 90, 255, 40, 40, 40, 51};
    struct Case {
        std::uint8_t colorType;
        Bytes bgra;
    };
    // Colour types 4 and 6 carry alpha, and 40 * 51 / 255 is exactly 8; types 0, 2 and 3 end all
    // zero.
    const Case cases[] = {
        {4, {90, 90, 90, 255, 8, 8, 8, 51}},
        {6, {90, 90, 90, 255, 8, 8, 8, 51}},
        {0, Bytes(8, 0)},
        {2, Bytes(8, 0)},
        {3, Bytes(8, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(core::ConvertFrame(image(2, 1, c.colorType, rgba)).bgra, c.bgra) << int(c.colorType);
}

TEST(NextPixel, StepsAlongTheRowAndWrapsAfterTheLastColumn) {
    struct Case {
        int column, row, width, nextColumn, nextRow;
    };
    const Case cases[] = {
        {0, 0, 3, 1, 0}, {1, 0, 3, 2, 0}, {2, 0, 3, 0, 1}, {2, 4, 3, 0, 5},
        {0, 7, 1, 0, 8},  // a one-pixel row wraps at once
        {138, 9, 140, 139, 9}, {139, 9, 140, 0, 10},
    };
    for (const Case& c : cases) {
        int column = c.column, row = c.row;
        // NextPixel updates column and row in place; the row advances only when the column would
        // reach width.
        core::NextPixel(column, row, c.width);
        EXPECT_EQ(column, c.nextColumn) << c.column << "," << c.row << " width " << c.width;
        EXPECT_EQ(row, c.nextRow) << c.column << "," << c.row << " width " << c.width;
    }
}

TEST(CopyAlpha, WritesEachPixelsAlphaAndNothingElseInNonSquareImages) {
    const int sizes[][2] = {{5, 3}, {3, 5}, {1, 4}, {4, 1}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        Bytes rgba;
        // Alpha 100 + i marks source pixel i = y * w + x, so indexing by the wrong width in a
        // non-square image gives the wrong alphas.
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {1, 2, 3, std::uint8_t(100 + i)});
        const core::PngImage png = image(std::uint32_t(w), std::uint32_t(h), 6, rgba);
        core::Frame bitmap;
        bitmap.width = w;
        bitmap.height = h;
        // Colour bytes start at 0xEE, so any write to them shows.
        bitmap.bgra.assign(std::size_t(w) * h * 4, 0xEE);

        core::CopyAlpha(bitmap, png);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(pixelAt(bitmap, x, y), Bytes({0xEE, 0xEE, 0xEE, std::uint8_t(100 + y * w + x)}))
                    << w << "x" << h << " at " << x << "," << y;
    }
}

// 3x2 and 2x3 hold the same 24 bytes, so only a check of width and height against the PNG can
// refuse this.
TEST(CopyAlpha, RefusesABitmapOfAnotherSize) {
    const core::PngImage png = image(3, 2, 6, Bytes(3 * 2 * 4, 7));
    core::Frame bitmap;
    bitmap.width = 2;
    bitmap.height = 3;
    bitmap.bgra.assign(2 * 3 * 4, 0);
    EXPECT_THROW(core::CopyAlpha(bitmap, png), std::invalid_argument);
}

}  // namespace
