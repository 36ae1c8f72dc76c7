/*
 * Checks the creature commands against a FakePlatform. CloseAll must free every creature from the
 * last down and leave other entries alone, ApplyOnTop must reach every creature without showing
 * hidden ones, and MenuAddOnTop must follow the setting only for the zorvane profile. A hand-made
 * roster checks that the CloseAll walk survives one Free removing several entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"
#include "creature.h"
#include "fake_platform.h"

namespace {

using Log = std::vector<std::string>;

// Three creatures with another entry (as the control window is) between them.
struct Swarm {
    FakePlatform platform;
    core::LinearRandom rnd{3};
    Swarm() {
        units::Creature::Add(platform, core::QuellumProfile(), rnd, true);
        // This entry must survive CloseAll, as the first test checks by expecting it to be the
        // only one left.
        platform.entries.push_back(nullptr);
        units::Creature::Add(platform, core::QuellumProfile(), rnd, true);
        units::Creature::Add(platform, core::QuellumProfile(), rnd, true);
        // Clears the log of setup calls so each test sees only its own.
        platform.take();
    }
};

TEST(CloseAll, FreesEveryCreatureLastFirstAndNothingElse) {
    Swarm swarm;
    swarm.platform.windows[1]->Events().OnDoubleClick();  // a hidden fly goes too
    swarm.platform.take();
    const long before = units::Creature::LiveCount();

    units::CloseAll(swarm.platform);
    EXPECT_EQ(swarm.platform.take(), (Log{"free", "free", "free"}));
    EXPECT_TRUE(swarm.platform.windows.empty());
    EXPECT_EQ(swarm.platform.entries, std::vector<FakePlatform::FakeWindow*>{nullptr});
    EXPECT_EQ(units::Creature::LiveCount(), before - 3);
    EXPECT_EQ(swarm.platform.timers.Count(), 0u) << "their timers went with them";

    units::CloseAll(swarm.platform);  // with none left: nothing
    EXPECT_EQ(swarm.platform.take(), Log{});
}

TEST(CloseAll, GoesDownwardSoFreeingSeveralAtOnceSkipsNone) {
    // A roster whose windows free the one made before them too (an owner freeing
    // what it owns): the walk must skip the indexes that went.
    struct ChainRoster : units::CreatureRoster {
        struct W : InertSpriteWindow {
            ChainRoster* roster;
            void Free() override {
                auto& e = roster->entries;
                auto it = std::find(e.begin(), e.end(), this);
                roster->freed.push_back(static_cast<int>(it - e.begin()));
                // erase returns the iterator to this window, now one place earlier, which the next
                // line removes; the first entry removes only itself.
                if (it != e.begin()) it = e.erase(it - 1);
                e.erase(it);
            }
        };
        int Count() const override { return static_cast<int>(entries.size()); }
        units::SpriteWindow* CreatureWindowAt(int i) override { return entries[static_cast<size_t>(i)]; }
        std::vector<W*> entries;
        std::vector<int> freed;
    } roster;
    std::vector<ChainRoster::W> windows(5);
    for (auto& w : windows) {
        w.roster = &roster;
        roster.entries.push_back(&w);
    }
    units::CloseAll(roster);
    // Walking down from 4: index 4 takes 4 and 3, leaving three entries; index 2 takes 2 and 1;
    // index 0 is the last one left.
    EXPECT_EQ(roster.freed, (std::vector<int>{4, 2, 0}));
    EXPECT_TRUE(roster.entries.empty());
}

TEST(ApplyOnTop, ReachesEveryCreatureAndLeavesHiddenOnesHidden) {
    Swarm swarm;
    swarm.platform.windows[0]->Events().OnDoubleClick();
    swarm.platform.take();
    units::ApplyOnTop(swarm.platform, false);
    EXPECT_EQ(swarm.platform.take(), (Log{"ontop 0", "ontop 0", "ontop 0"}));
    EXPECT_FALSE(swarm.platform.windows[0]->Visible());
}

TEST(MenuAdd, FollowsTheSettingInZorvaneAndIsAlwaysOnTopInQuellum) {
    EXPECT_FALSE(units::MenuAddOnTop(core::ZorvaneProfile(), false));
    EXPECT_TRUE(units::MenuAddOnTop(core::ZorvaneProfile(), true));
    EXPECT_TRUE(units::MenuAddOnTop(core::QuellumProfile(), false));
}

}  // namespace
