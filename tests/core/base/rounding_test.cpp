/*
 * Checks that Round goes to the nearest integer, taking halves to the even neighbour (959.5 and
 * 960.5 both give 960), and that Trunc drops the fraction toward zero.
 */
#include <gtest/gtest.h>

#include "base/rounding.h"

TEST(Rounding, RoundGoesToNearestWithHalvesToEven) {
    struct Case { double x; long long expected; };
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {959.5, 960}, {960.5, 960}, {0.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(core::Round(c.x), c.expected) << c.x;
}

TEST(Rounding, TruncDropsFractionTowardZero) {
    // These are the quotients of headings 19.9 and 39.9999999 by 20.
    EXPECT_EQ(core::Trunc(19.9 / 20), 0);
    EXPECT_EQ(core::Trunc(39.9999999 / 20), 1);
    EXPECT_EQ(core::Trunc(-0.7), 0);
    EXPECT_EQ(core::Trunc(-1.7), -1);
}
