#include <gtest/gtest.h>

#include "frame/frame_scale.h"

namespace {

using core::FrameChoice;
using core::FrameSet;

TEST(FrameChoiceForDpi, EachScreenScaleGetsItsSetAndSize) {
    struct Case {
        int dpi;
        FrameChoice butterfly, fly;  // frames of 140 and 60 at 96 dpi
    };
    const Case cases[] = {
        {96, {FrameSet::Base, 140}, {FrameSet::Base, 60}},
        {120, {FrameSet::DoubleSize, 175}, {FrameSet::DoubleSize, 75}},
        {144, {FrameSet::DoubleSize, 210}, {FrameSet::DoubleSize, 90}},
        {168, {FrameSet::DoubleSize, 245}, {FrameSet::DoubleSize, 105}},
        {192, {FrameSet::DoubleSize, 280}, {FrameSet::DoubleSize, 120}},
        // In between: the nearest size, never the 96-dpi frames stretched.
        {97, {FrameSet::DoubleSize, 141}, {FrameSet::DoubleSize, 61}},    // 141.46, 60.6
        {110, {FrameSet::DoubleSize, 160}, {FrameSet::DoubleSize, 69}},   // 160.42, 68.75
        {132, {FrameSet::DoubleSize, 193}, {FrameSet::DoubleSize, 83}},   // 192.5 up, 82.5 up
        // Above 200 %: the double-size frames enlarged, up to 500 %.
        {240, {FrameSet::DoubleSize, 350}, {FrameSet::DoubleSize, 150}},
        {288, {FrameSet::DoubleSize, 420}, {FrameSet::DoubleSize, 180}},
        {480, {FrameSet::DoubleSize, 700}, {FrameSet::DoubleSize, 300}},
        // What no screen reports: a failed query, less than 100 %, more than 500 %.
        {0, {FrameSet::Base, 140}, {FrameSet::Base, 60}},
        {-96, {FrameSet::Base, 140}, {FrameSet::Base, 60}},
        {72, {FrameSet::Base, 140}, {FrameSet::Base, 60}},
        {481, {FrameSet::DoubleSize, 700}, {FrameSet::DoubleSize, 300}},
        {100000, {FrameSet::DoubleSize, 700}, {FrameSet::DoubleSize, 300}},
    };
    for (const Case& c : cases) {
        const FrameChoice butterfly = core::FrameChoiceForDpi(140, c.dpi), fly = core::FrameChoiceForDpi(60, c.dpi);
        EXPECT_EQ(butterfly.set, c.butterfly.set) << c.dpi << " dpi";
        EXPECT_EQ(butterfly.size, c.butterfly.size) << c.dpi << " dpi";
        EXPECT_EQ(fly.set, c.fly.set) << c.dpi << " dpi";
        EXPECT_EQ(fly.size, c.fly.size) << c.dpi << " dpi";
    }
}

// The rule the window layer scales positions with, so frames and places agree.
TEST(ScaleForDpi, RoundsToTheNearestWithHalvesUpwardOnBothSides) {
    struct Case {
        int length, dpi, expected;
    };
    const Case cases[] = {
        {0, 144, 0},       {1, 144, 2},        {-1, 144, -1},      // 1.5, -1.5
        {3, 120, 4},       {-3, 120, -4},                          // 3.75, -3.75
        {5, 120, 6},       {-5, 120, -6},      {2, 120, 3},        // 6.25, -6.25, 2.5
        {-2, 120, -2},                                             // -2.5 upward
        {1280, 96, 1280},  {1280, 192, 2560}, {-1280, 168, -2240},
        {100, 0, 100},     {100, 1000, 500},                       // dpi clamped into 96..480
    };
    for (const Case& c : cases) EXPECT_EQ(core::ScaleForDpi(c.length, c.dpi), c.expected) << c.length << " at " << c.dpi;
}

TEST(FrameSetForSize, OnlyTheBaseSizeUsesTheBaseSet) {
    EXPECT_EQ(core::FrameSetForSize(140, 140), FrameSet::Base);
    EXPECT_EQ(core::FrameSetForSize(140, 141), FrameSet::DoubleSize);
    EXPECT_EQ(core::FrameSetForSize(140, 280), FrameSet::DoubleSize);
    EXPECT_EQ(core::FrameSetForSize(140, 139), FrameSet::DoubleSize);
}

TEST(UnscaleForDpi, RoundsDownAndIsExactAt96) {
    struct Case {
        int length, dpi, expected;
    };
    const Case cases[] = {
        {1280, 96, 1280}, {800, 96, 800},   {1280, 144, 853},  // 853.3
        {800, 120, 640},  {1279, 120, 1023},                   // 1023.2
        {1, 192, 0},      {-1, 192, -1},    {-3, 144, -2},     // -0.5 and -2 downward
        {1000, 0, 1000},  {1000, 1000, 200},                   // dpi clamped into 96..480
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::UnscaleForDpi(c.length, c.dpi), c.expected) << c.length << " at " << c.dpi;
}

// What the window layer relies on: a flight that keeps position + reach within the work
// area taken in 96-dpi pixels keeps its window, placed and sized by ScaleForDpi, within
// the screen's work area: exactly at the scales Windows offers, where the reaches scale
// to whole pixels; at most a pixel past it in between, where both roundings go upward.
TEST(UnscaleForDpi, APositionWithinTheUnscaledAreaStaysWithinTheScreen) {
    for (int dpi : {97, 110, 120, 132, 144, 168, 192, 240}) {
        const int slack = dpi % 24 == 0 ? 0 : 1;
        for (int area : {600, 799, 800, 1023, 1280, 1281}) {
            const int limit = core::UnscaleForDpi(area, dpi);
            for (int reach : {40, 60, 80, 140}) {
                for (int x = limit - reach - 3; x <= limit - reach; ++x)
                    ASSERT_LE(core::ScaleForDpi(x, dpi) + core::ScaleForDpi(reach, dpi), area + slack)
                        << "x " << x << " reach " << reach << " area " << area << " at " << dpi;
            }
            // And the limit is the largest: one more pixel would leave the screen.
            EXPECT_GT(core::ScaleForDpi(limit + 1, dpi), area - 1) << area << " at " << dpi;
        }
    }
}

}  // namespace
