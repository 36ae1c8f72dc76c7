/*
 * Checks FrameCache, which builds each entry once through the factory passed to its constructor
 * and then hands back references to the stored object. The first test's factory throws on its
 * first call for "bad", and the later Get for "bad" calls it again, so a failed build leaves
 * nothing stored. `made` logs every factory call, so any repeat shows. The second test's factory
 * also takes a size, and each name and size pair becomes its own entry.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "frame/frame_cache.h"

TEST(FrameCache, MakesEachNameOnceAndRetriesAFailedOne) {
    std::vector<std::string> made;
    bool failNext = true;
    core::FrameCache<std::string> cache([&](const std::string& name) {
        made.push_back(name);
        if (name == "bad" && failNext) {
            failNext = false;
            throw std::runtime_error("no such frame");
        }
        return std::make_unique<std::string>("prepared " + name);
    });
    const std::string& first = cache.Get("1_1");
    EXPECT_EQ(first, "prepared 1_1");
    EXPECT_EQ(&cache.Get("1_1"), &first) << "the same object every time";
    cache.Get("L3_2");
    EXPECT_THROW(cache.Get("bad"), std::runtime_error);
    EXPECT_EQ(cache.Get("bad"), "prepared bad");
    EXPECT_EQ(made, (std::vector<std::string>{"1_1", "L3_2", "bad", "bad"}));
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(&cache.Get("1_1"), &first) << "entries stay put while others are added";
}

TEST(FrameCache, KeepsEachSizeOfANameApartAndTheStoredSizeIsThePlainLookup) {
    std::vector<std::string> made;
    core::FrameCache<std::string> cache([&](const std::string& name, int size) {
        made.push_back(name + "@" + std::to_string(size));
        return std::make_unique<std::string>(name + " at " + std::to_string(size));
    });
    const std::string& large = cache.Get("1_1", 210);
    EXPECT_EQ(large, "1_1 at 210");
    EXPECT_EQ(cache.Get("1_1", 175), "1_1 at 175");
    EXPECT_EQ(cache.Get("1_1"), "1_1 at 0");
    EXPECT_EQ(&cache.Get("1_1", 210), &large);
    // kStoredSize and the one-argument Get reach the same entry, the one built with size 0.
    EXPECT_EQ(&cache.Get("1_1", core::FrameCache<std::string>::kStoredSize), &cache.Get("1_1"));
    EXPECT_EQ(cache.Get("2_1", 210), "2_1 at 210");
    EXPECT_EQ(made, (std::vector<std::string>{"1_1@210", "1_1@175", "1_1@0", "2_1@210"}));
    EXPECT_EQ(cache.Size(), 4u);
}
