#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature.h"
#include "fake_platform.h"
#include "flight/fly_flight.h"
#include "scripted_random.h"

namespace {

using Log = std::vector<std::string>;
using units::Creature;

// A butterfly whose first segment rests with its wings held: course 7 (heading 130),
// speed 1.0, 5 hold ticks, a rest of 200 ticks at 10 ms.
void ScriptRestingButterfly(ScriptedRandom& rnd) {
    rnd.then(2, 0).then(11, 0);
    rnd.then(360, 130).then(50, 40).then(20, 5).then(100, 50).then(20, 0).then(500, 0).then(40, 0);
    rnd.then(300, 100);  // the flap countdown armed on the first resting tick
}

// A butterfly that flies course 7 (2.5 pixels right a tick) without rest or hold.
// The platform's name draw comes first when it makes one.
void ScriptFlyingButterfly(ScriptedRandom& rnd, bool nameDraw = false) {
    if (nameDraw) rnd.then(9999, 77);
    rnd.then(2, 0).then(11, 0);
    rnd.then(360, 130).then(50, 40).then(20, 0).then(100, 50).then(20, 1);
}

TEST(CreatureLife, IsBuiltNamedShownAndStackedInOrder) {
    struct Case {
        const core::ProductProfile& profile;
        std::string draws;
        int firstInterval;
    } cases[] = {
        // Zorvane reseeds before the name; both reseed again at the first show.
        {core::ZorvaneProfile(), "R 9999 2 11 R 360 50 20 100 20", 10},
        // Quellum's first segment waits its delay (the 1000 draw, + 1) before the first tick.
        {core::QuellumProfile(), "9999 R 8 8 100 3 10 1000", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.programName);
        FakePlatform platform;
        ScriptedRandom rnd;
        platform.nameDraw = &rnd;
        if (c.profile.creature == core::CreatureKind::Butterfly) {
            ScriptFlyingButterfly(rnd, true);
        } else {
            rnd.then(9999, 1).then(8, 2).then(8, 3).then(100, 0).then(3, 1).then(10, 1).then(1000, 400);
        }
        const long before = Creature::LiveCount();
        units::SpriteWindow& w = *Creature::Add(platform, c.profile, rnd, true);

        EXPECT_EQ(rnd.rangesAsked(), c.draws);
        EXPECT_EQ(platform.take(), (Log{"new window", "present 1_1 at 960,540", "show", "ontop 1"}))
            << "the first frame is in place before the window shows";
        auto& timer = platform.windows[0]->QueueTimer();
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(timer.Interval(), c.firstInterval);
        EXPECT_EQ(Creature::LiveCount(), before + 1);
        w.Free();
        EXPECT_EQ(Creature::LiveCount(), before) << "the window owns its creature";
    }
}

TEST(CreatureLife, AShowThatFailsTakesTheWindowAwayAndPassesTheErrorOn) {
    FakePlatform platform;
    ScriptedRandom rnd;
    ScriptFlyingButterfly(rnd);
    platform.missingFrame = "1_1";
    const long before = Creature::LiveCount();
    EXPECT_THROW(Creature::Add(platform, core::ZorvaneProfile(), rnd, true), std::runtime_error);
    EXPECT_EQ(platform.take(), (Log{"new window", "free"}));
    EXPECT_TRUE(platform.windows.empty());
    EXPECT_EQ(Creature::LiveCount(), before);
}

TEST(CreaturePresentation, TheSamePictureAtTheSamePlaceIsNotHandedOverAgain) {
    FakePlatform platform;
    ScriptedRandom rnd;
    ScriptRestingButterfly(rnd);
    Creature::Add(platform, core::ZorvaneProfile(), rnd, true);
    platform.take();
    for (int i = 0; i < 5; ++i) platform.Advance(10);
    // The held wings show phase 1 of course 7 on every resting tick, in one place.
    EXPECT_EQ(platform.take(), (Log{"present 1_7 at 960,540"}));
    auto& creature = static_cast<Creature&>(platform.windows[0]->Events());
    EXPECT_EQ(creature.Ticks(), 5);
    EXPECT_EQ(creature.Presentations(), 2);
}

TEST(CreaturePresentation, AFailedPresentationIsTriedAgainOnTheNextTick) {
    FakePlatform platform;
    ScriptedRandom rnd;
    ScriptRestingButterfly(rnd);
    Creature::Add(platform, core::ZorvaneProfile(), rnd, true);
    platform.take();
    platform.failPresentations = true;
    platform.Advance(10);
    platform.failPresentations = false;
    platform.Advance(10);
    platform.Advance(10);
    EXPECT_EQ(platform.take(), (Log{"present 1_7 at 960,540", "present 1_7 at 960,540"}));
}

TEST(CreaturePresentation, AMoveComesWithThePictureAndAPushBackMovesAlone) {
    FakePlatform platform;
    ScriptedRandom rnd;
    ScriptFlyingButterfly(rnd);
    // 960 + 2.5 + 80 is inside; the second step, to 965, is not.
    platform.area = {1043, 1040};
    Creature::Add(platform, core::ZorvaneProfile(), rnd, true);
    platform.take();
    platform.Advance(10);
    EXPECT_EQ(platform.take(), (Log{"present 1_7 at 960,540"}));

    rnd.then(360, 130).then(50, 40).then(20, 0).then(100, 50).then(20, 1);  // the new segment
    platform.Advance(10);
    // The window trails the position: 962.5 rounds to 962; no picture on a push-back.
    EXPECT_EQ(platform.take(), (Log{"move 962,540"}));
}

TEST(CreatureInput, DoubleClickRemovesAButterflyAfterItsHandlingAndHidesAFly) {
    for (const core::ProductProfile* profile : {&core::ZorvaneProfile(), &core::QuellumProfile()}) {
        SCOPED_TRACE(profile->programName);
        FakePlatform platform;
        core::LinearRandom rnd(7);
        const long before = Creature::LiveCount();
        units::SpriteWindow& w = *Creature::Add(platform, *profile, rnd, true);
        platform.take();
        ASSERT_TRUE(w.Visible());
        platform.windows[0]->Events().OnDoubleClick();
        if (profile->doubleClick == core::DoubleClickAction::RemoveCreature) {
            EXPECT_EQ(platform.take(), Log{"release"});
            EXPECT_EQ(Creature::LiveCount(), before + 1) << "not freed inside its own double-click";
            platform.RunReleases();
            EXPECT_EQ(Creature::LiveCount(), before);
            EXPECT_TRUE(platform.windows.empty());
        } else {
            EXPECT_EQ(platform.take(), Log{"hide"});
            EXPECT_EQ(Creature::LiveCount(), before + 1);
            EXPECT_FALSE(platform.windows[0]->Visible());
        }
    }
}

TEST(CreatureInput, AHiddenFlyTicksOnWithoutTouchingItsWindow) {
    FakePlatform platform;
    core::LinearRandom rnd(11);
    Creature::Add(platform, core::QuellumProfile(), rnd, true);
    auto& creature = static_cast<Creature&>(platform.windows[0]->Events());
    platform.windows[0]->Events().OnDoubleClick();
    platform.take();
    // Long enough for several segments with their waits, flights and landings.
    for (int i = 0; i < 3000; ++i) platform.Advance(10);
    EXPECT_GT(creature.Ticks(), 100);
    EXPECT_EQ(platform.take(), Log{}) << "no picture and no move for a window hidden for good";
}

TEST(CreatureInput, MouseMovePausesAFlyFor200TicksAndNotAButterfly) {
    // Each creature flies on without rest, one tick every 10 ms, so every tick it is not
    // paused moves its window.
    struct Case {
        const core::ProductProfile& profile;
        int frozenTicks;
    } cases[] = {{core::ZorvaneProfile(), 0}, {core::QuellumProfile(), 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.programName);
        FakePlatform platform;
        ScriptedRandom rnd;
        if (c.profile.creature == core::CreatureKind::Butterfly) {
            ScriptFlyingButterfly(rnd);
        } else {
            // Course 3, not landing, 100 flying ticks, 10 ms before the first.
            rnd.then(8, 2).then(8, 3).then(100, 90).then(3, 1).then(10, 1).then(1000, 9);
        }
        Creature::Add(platform, c.profile, rnd, true);
        auto& creature = static_cast<Creature&>(platform.windows[0]->Events());
        for (int i = 0; i < 5; ++i) platform.Advance(10);
        ASSERT_EQ(creature.Ticks(), 5);
        platform.take();

        creature.OnMouseMove();
        for (int i = 0; i < c.frozenTicks; ++i) platform.Advance(10);
        EXPECT_EQ(creature.Ticks(), 5 + c.frozenTicks) << "the timer runs on while paused";
        EXPECT_EQ(platform.take(), Log{}) << "the window moved while paused";
        platform.Advance(10);
        EXPECT_FALSE(platform.take().empty()) << "not flying on after the pause";
        if (c.frozenTicks > 0) EXPECT_EQ(creature.TicksAtMouseMove(), 5);
    }
}

}  // namespace
