/*
 * Checks LinearRandom. Random(n) stays in 0..n-1, and over 200000 draws it reaches every value for
 * n up to 360. An n of 0 or below gives 0. Equal seeds repeat the same sequence, Randomize takes
 * its seed from the supplied source, and eight buckets each land within 10% of an even share.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/random.h"

TEST(LinearRandom, StaysInRangeAndReachesBothEnds) {
    core::LinearRandom r(12345);
    for (int n : {1, 2, 3, 20, 360, 9999}) {
        std::set<int> seen;
        for (int i = 0; i < 200000; ++i) {
            int v = r.Random(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            seen.insert(v);
        }
        if (n <= 360) EXPECT_EQ(static_cast<int>(seen.size()), n) << "n=" << n;
    }
    EXPECT_EQ(r.Random(0), 0);
    EXPECT_EQ(r.Random(-5), 0);
}

TEST(LinearRandom, SameSeedSameSequenceAndRandomizeUsesSeedSource) {
    core::LinearRandom a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Random(1000), b.Random(1000));

    core::LinearRandom c(0, [] { return 4242u; });
    c.Random(10);
    c.Randomize();
    EXPECT_EQ(c.Seed(), 4242u);
}

TEST(LinearRandom, RoughlyUniform) {
    core::LinearRandom r(99);
    int counts[8] = {};
    const int draws = 80000;
    for (int i = 0; i < draws; ++i) ++counts[r.Random(8)];
    // 80000 / 8 gives 10000 per bucket, which may be off by up to 1000.
    for (int c : counts) EXPECT_NEAR(c, draws / 8, draws / 8 / 10);
}
