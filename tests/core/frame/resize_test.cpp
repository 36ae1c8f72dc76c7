/*
 * Tests ResizeFrame on premultiplied blue-green-red-alpha frames: each new pixel is the
 * area-weighted mean of the source pixels it covers, rounded half up, for shrinking and enlarging
 * alike. greys builds frames whose four channels share one value, and greyValues reads them back,
 * so expected results can be written as single numbers. premultipliedNoise gives seeded, varied
 * pixels for the properties that must hold at any size. Bad sizes and buffers must raise
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "frame/resize.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the buffer as given, with no check against width and height, so the refusal test can build
// a short one.
core::Frame frameOf(int width, int height, Bytes bgra) {
    core::Frame f;
    f.width = width;
    f.height = height;
    f.bgra = std::move(bgra);
    return f;
}

// A frame whose pixels carry one value in all four channels (premultiplied white).
core::Frame greys(int width, int height, const std::vector<int>& values) {
    Bytes bgra;
    // values needs width * height entries, one per pixel.
    for (int v : values) bgra.insert(bgra.end(), 4, std::uint8_t(v));
    return frameOf(width, height, bgra);
}

std::vector<int> greyValues(const core::Frame& f) {
    std::vector<int> out;
    for (std::size_t i = 0; i < f.bgra.size(); i += 4) {
        // EXPECT rather than ASSERT, so reading goes on and every mismatched pixel is reported.
        EXPECT_TRUE(f.bgra[i] == f.bgra[i + 1] && f.bgra[i] == f.bgra[i + 2] && f.bgra[i] == f.bgra[i + 3])
            << "channels differ at byte " << i;
        out.push_back(f.bgra[i]);
    }
    return out;
}

// A premultiplied frame of varied pixels: each colour at most its alpha.
core::Frame premultipliedNoise(int width, int height, std::uint32_t seed) {
    Bytes bgra;
    for (int i = 0; i < width * height; ++i) {
        // A 32-bit linear congruential step; unsigned wraparound makes the sequence depend only on
        // the seed.
        seed = seed * 1664525u + 1013904223u;
        // The top byte of the state becomes the alpha, forced to 0 when its value is a multiple of
        // 4.
        const int a = (seed >> 24) % 4 == 0 ? 0 : int(seed >> 24);  // a quarter clear
        for (int c = 0; c < 3; ++c) {
            seed = seed * 1664525u + 1013904223u;
            // Taking the remainder mod a + 1 keeps each colour in 0..a, as premultiplication
            // requires.
            bgra.push_back(std::uint8_t(a == 0 ? 0 : (seed >> 16) % (a + 1)));
        }
        bgra.push_back(std::uint8_t(a));
    }
    return frameOf(width, height, bgra);
}

// Each new value is the exact area-weighted mean, rounded half up.
TEST(ResizeFrame, ExactMeansOverCoveredAreaRoundedHalfUp) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<int> source;
        int newWidth, newHeight;
        std::vector<int> expected;
    };
    // In 4 to 3 each new pixel spans 4/3 of a source pixel: the first is (3 * 10 + 101) / 4 =
    // 32.75, so 33, and the last is (7 + 3 * 255) / 4 = 193. In 3x3 to 2x2 the corner weight is
    // 2/3 * 2/3 = 4/9.
    const Case cases[] = {
        {"2x2 to 1: 63.75", 2, 2, {255, 0, 0, 0}, 1, 1, {64}},
        {"2x2 to 1: 0.25 down", 2, 2, {1, 0, 0, 0}, 1, 1, {0}},
        {"2x2 to 1: a half rounds up", 2, 2, {2, 0, 0, 0}, 1, 1, {1}},
        {"2x2 to 1: 2.25", 2, 2, {3, 2, 2, 2}, 1, 1, {2}},
        // 4 to 3: weights 3+1, 2+2, 1+3 (in quarters of a pixel)
        {"4 to 3 across", 4, 1, {10, 101, 7, 255}, 3, 1, {33, 54, 193}},
        {"4 to 3 down", 1, 4, {10, 101, 7, 255}, 1, 3, {33, 54, 193}},
        // 3x3 to 2x2: a new pixel covers 2/3 + 1/3 of a pixel in each direction
        {"3x3 centre", 3, 3, {0, 0, 0, 0, 255, 0, 0, 0, 0}, 2, 2, {28, 28, 28, 28}},      // 255/9
        {"3x3 corner", 3, 3, {255, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 2, {113, 0, 0, 0}},        // 4*255/9
        {"3x3 top middle", 3, 3, {0, 255, 0, 0, 0, 0, 0, 0, 0}, 2, 2, {57, 57, 0, 0}},    // 2*255/9
        {"4x2 to 2x1", 4, 2, {0, 4, 8, 12, 4, 8, 13, 16}, 2, 1, {4, 12}},                // 12.25
        {"enlarge 1 to 2x2", 1, 1, {77}, 2, 2, {77, 77, 77, 77}},
        {"enlarge 2 to 3", 2, 1, {0, 200}, 3, 1, {0, 100, 200}},
        {"enlarge 2 to 3: half up", 2, 1, {1, 2}, 3, 1, {1, 2, 2}},
        {"same size", 2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const core::Frame out = core::ResizeFrame(greys(c.width, c.height, c.source), c.newWidth, c.newHeight);
        EXPECT_EQ(out.width, c.newWidth) << c.what;
        EXPECT_EQ(out.height, c.newHeight) << c.what;
        EXPECT_EQ(greyValues(out), c.expected) << c.what;
    }
}

TEST(ResizeFrame, EachChannelKeepsItsPlace) {
    // B, G, R, A of two pixels averaged: halves round up in every channel alike.
    const core::Frame out = core::ResizeFrame(frameOf(2, 1, {11, 21, 31, 41, 0, 0, 0, 0}), 1, 1);
    // Halving 11, 21, 31 and 41 gives 5.5, 10.5, 15.5 and 20.5, each rounded up.
    EXPECT_EQ(out.bgra, (Bytes{6, 11, 16, 21}));
}

// Pairs of source and target side lengths for square frames: shrinking by various ratios,
// enlarging 28 to 35, and odd sides in both directions.
const int kSizes[][2] = {{28, 17}, {28, 21}, {28, 24}, {28, 14}, {28, 35}, {13, 7}, {7, 13}, {280, 175}};

TEST(ResizeFrame, AUniformFrameStaysUniform) {
    const Bytes colours[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {3, 99, 17, 200}, {1, 0, 1, 1}};
    for (const Bytes& colour : colours)
        for (const auto& size : kSizes) {
            Bytes bgra;
            for (int i = 0; i < size[0] * size[0]; ++i) bgra.insert(bgra.end(), colour.begin(), colour.end());
            const core::Frame out = core::ResizeFrame(frameOf(size[0], size[0], bgra), size[1], size[1]);
            // Any output other than the input colour would mean the weights do not sum to exactly
            // one pixel.
            for (std::size_t i = 0; i < out.bgra.size(); i += 4)
                ASSERT_EQ(Bytes(out.bgra.begin() + long(i), out.bgra.begin() + long(i) + 4), colour)
                    << size[0] << " to " << size[1] << " at byte " << i;
        }
}

// No colour above its alpha, and the mean of every channel kept to within the rounding:
// the weights cover the source exactly once.
TEST(ResizeFrame, KeepsColoursWithinAlphaAndEveryChannelsMean) {
    for (const auto& size : kSizes) {
        // The seed depends on the target size, so each case gets its own pixels.
        const core::Frame in = premultipliedNoise(size[0], size[0], 7u + std::uint32_t(size[1]));
        const core::Frame out = core::ResizeFrame(in, size[1], size[1]);
        for (std::size_t i = 0; i < out.bgra.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(out.bgra[i + c], out.bgra[i + 3]) << size[0] << " to " << size[1] << " at byte " << i;
        for (int c = 0; c < 4; ++c) {
            double sumIn = 0, sumOut = 0;
            for (std::size_t i = c; i < in.bgra.size(); i += 4) sumIn += in.bgra[i];
            for (std::size_t i = c; i < out.bgra.size(); i += 4) sumOut += out.bgra[i];
            // Each output pixel is off its exact mean by at most a half, so each channel's mean
            // over the frame stays within 0.5.
            EXPECT_NEAR(sumOut / (out.bgra.size() / 4), sumIn / (in.bgra.size() / 4), 0.5)
                << size[0] << " to " << size[1] << " channel " << c;
        }
    }
}

TEST(ResizeFrame, RefusesEmptySizesAndBadBuffers) {
    const core::Frame ok = greys(2, 2, {1, 2, 3, 4});
    EXPECT_THROW(core::ResizeFrame(ok, 0, 1), std::invalid_argument);
    EXPECT_THROW(core::ResizeFrame(ok, 1, -1), std::invalid_argument);
    EXPECT_THROW(core::ResizeFrame(core::Frame{}, 1, 1), std::invalid_argument);
    // 12 bytes for a 2x2 frame that needs 16.
    EXPECT_THROW(core::ResizeFrame(frameOf(2, 2, Bytes(12, 0)), 1, 1), std::invalid_argument);
}

}  // namespace
