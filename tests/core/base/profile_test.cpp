/*
 * Checks the frame names each product profile yields: their count, that none repeats, and the
 * first and last. Zorvane's 144 are 8 phases by 18 courses, named phase first. Quellum's 88 are 8
 * courses by 6 flight frames, plus 8 courses by 5 landing frames with an L prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/profile.h"

TEST(Profile, FrameNameSetsAreCompleteAndDistinct) {
    struct Case { const core::ProductProfile& p; size_t count; const char* first; const char* last; };
    const Case cases[] = {
        {core::ZorvaneProfile(), 144, "1_1", "8_18"},
        {core::QuellumProfile(), 88, "1_1", "L8_5"},
    };
    for (const Case& c : cases) {
        auto names = core::FrameNames(c.p);
        EXPECT_EQ(names.size(), c.count);
        // A set of the names comes out smaller than the count if any name repeats.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), c.count);
        EXPECT_EQ(names.front(), c.first);
        EXPECT_EQ(names.back(), c.last);
    }
    // Zorvane names phase first, Quellum course first: "3_12" exists only for Zorvane.
    auto z = core::FrameNames(core::ZorvaneProfile());
    auto q = core::FrameNames(core::QuellumProfile());
    EXPECT_NE(std::find(z.begin(), z.end(), "3_12"), z.end());
    EXPECT_EQ(std::find(q.begin(), q.end(), "3_12"), q.end());
    EXPECT_NE(std::find(q.begin(), q.end(), "8_6"), q.end());
    EXPECT_EQ(std::find(q.begin(), q.end(), "8_7"), q.end());
}
