/*
 * Drives FlyFlight against the same RecordingHost and ScriptedRandom as the butterfly tests. A
 * flying tick logs "interval 10" and "move x,y" with the rounded start position. It then logs
 * "show course_frame" with frames cycling 1 to 6, or "stop" and the next segment when the step
 * leaves the work area. A segment's start logs its own drawn interval before "enable". Landed
 * ticks neither move nor read the work area.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight/fly_flight.h"
#include "recording_host.h"
#include "scripted_random.h"

namespace {

using Log = std::vector<std::string>;

// Work area 800 x 600: inside while -20 <= x <= 760 and -20 <= y <= 560.
class FlyTest : public ::testing::Test {
protected:
    RecordingHost host{800, 600};
    ScriptedRandom rnd;
    core::FlyFlight f{host, rnd};

    void SetUp() override {
        // Course 4 steps by +2.5, +1.0. With 50 ticks left, no single tick ends the segment.
        f.FBaseCourse = 4;
        f.FCourse = 4;
        f.FFlightTicks = 50;
        f.FX = 400.0;
        f.FY = 300.0;
    }
    void TearDown() override { EXPECT_TRUE(rnd.exhausted()) << "scripted draws left unused"; }

    Log tick() {
        f.TimerTick();
        return host.take();
    }
};

TEST_F(FlyTest, StartFlightDrawsInOrder) {
    struct Case {
        const char* what;
        bool newCourse;
        int base;
        std::vector<ScriptedRandom::Draw> draws;
        int baseAfter, course, flying, landed, delay;
    } cases[] = {
        {"new base 1, wobble -1 wraps to 8", true, 0,
         {{8, 0}, {8, 3}, {100, 0}, {3, 0}, {10, 1}, {1000, 0}}, 1, 8, 10, 0, 1},
        {"base 8, wobble +1 wraps to 1", false, 8,
         {{8, 5}, {100, 99}, {3, 2}, {10, 9}, {1000, 999}}, 8, 1, 109, 0, 1000},
        {"long wait, shortest", false, 4, {{8, 1}, {100, 50}, {3, 1}, {10, 0}, {5000, 0}}, 4, 4, 60, 0, 1000},
        {"long wait, longest", false, 4, {{8, 1}, {100, 50}, {3, 0}, {10, 0}, {5000, 4999}}, 4, 3, 60, 0, 5999},
        {"landing takes the base, not the wobble", false, 4,
         {{8, 0}, {140, 139}, {100, 0}, {3, 2}, {10, 1}, {1000, 499}}, 4, 4, 10, 139, 500},
        {"landing on base 8 does not wrap to 1", false, 8,
         {{8, 0}, {140, 1}, {100, 0}, {3, 2}, {10, 1}, {1000, 0}}, 8, 8, 10, 1, 1},
        {"landing of 0 flies the wobbled course", false, 4,
         {{8, 0}, {140, 0}, {100, 20}, {3, 2}, {10, 1}, {1000, 0}}, 4, 5, 30, 0, 1},
    };
    // A new base of Random(8) + 1 is drawn only when asked. A second Random(8) of 0 lands for
    // Random(140) ticks, and flying lasts 10 + Random(100). Random(3) - 1 wobbles the base, 0
    // wrapping to 8 and 9 to 1. Then a Random(10) of 0 waits 1000 + Random(5000); otherwise the
    // wait is 1 + Random(1000).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.FBaseCourse = c.base;
        for (const auto& d : c.draws) rnd.then(d.n, d.value);
        f.StartFlight(c.newCourse);
        EXPECT_TRUE(rnd.exhausted());
        EXPECT_EQ(f.FBaseCourse, c.baseAfter);
        EXPECT_EQ(f.FCourse, c.course);
        EXPECT_EQ(f.FFlightTicks, c.flying);
        EXPECT_EQ(f.FLandTicks, c.landed);
        // The drawn wait is the only interval a start sets, and it is logged before enable.
        EXPECT_EQ(host.take(), (Log{"interval " + std::to_string(c.delay), "enable"}));
    }
}

// Frames 1..6 cycle; the window trails the position, halves to the even neighbour.
TEST_F(FlyTest, FlyingTicksCycleFramesAndTrailTheWindow) {
    f.FCourse = 4;  // +2.5, +1.0
    f.FFrame = 5;
    f.FX = 0.5;
    f.FY = 1.5;
    // Positions run 0.5,1.5 to 3,2.5 to 5.5,3.5 to 8,4.5. Each move rounds the start with halves
    // to even, so 2.5 gives 2 and 5.5 gives 6.
    EXPECT_EQ(tick(), (Log{"interval 10", "move 0,2", "show 4_5"}));
    EXPECT_EQ(tick(), (Log{"interval 10", "move 3,2", "show 4_6"}));
    EXPECT_EQ(tick(), (Log{"interval 10", "move 6,4", "show 4_1"}));
    EXPECT_EQ(tick(), (Log{"interval 10", "move 8,4", "show 4_2"}));
    EXPECT_EQ(f.FX, 10.5);
    EXPECT_EQ(f.FY, 5.5);
    EXPECT_EQ(f.FFlightTicks, 46);
}

TEST_F(FlyTest, SegmentEndDrawsTheNextOnTheSameBase) {
    f.FFlightTicks = 1;
    f.FFrame = 1;
    // After the frame is shown, the segment ends. StartFlight(false) draws no landing, 10 ticks, a
    // wobble of -1 to course 3 and a wait of 41 + 1 = 42.
    rnd.then(8, 1).then(100, 0).then(3, 0).then(10, 1).then(1000, 41);
    EXPECT_EQ(tick(), (Log{"interval 10", "move 400,300", "show 4_1", "stop", "interval 42", "enable"}));
    EXPECT_EQ(f.FBaseCourse, 4);
    EXPECT_EQ(f.FCourse, 3);
}

// Landed ticks: no move, no edge test (the fly sits far outside the work area), an
// interval of 30..109 drawn each tick, flight frame 2 on the last nine, then at once the
// next segment.
TEST_F(FlyTest, LandingShowsItsFramesThenFlightFrameTwo) {
    // The last nine landed ticks name flight frame 2. Earlier ones name L<course>_<frame> with
    // frames 1 to 5, a frame of 6 being named 1. With 10 ticks this gives one L4_3 and then nine
    // 4_2; with 3 ticks all three are 4_2.
    struct Case {
        int landTicks, frame;
        std::vector<std::string> names;
    } cases[] = {
        {3, 6, {"4_2", "4_2", "4_2"}},
        {10, 3, {"L4_3", "4_2", "4_2", "4_2", "4_2", "4_2", "4_2", "4_2", "4_2", "4_2"}},
        {15, 6, {"L4_1", "L4_2", "L4_3", "L4_4", "L4_5", "L4_1", "4_2", "4_2", "4_2", "4_2", "4_2",
                 "4_2", "4_2", "4_2", "4_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landTicks);
        f.FCourse = 4;
        f.FLandTicks = c.landTicks;
        f.FFrame = c.frame;
        f.FX = -500.0;
        f.FY = 9000.0;
        host.workAreaReads = 0;
        std::vector<std::string> names;
        for (int i = 0; i < c.landTicks; ++i) {
            // Alternating the lowest and highest draws gives intervals of 30 and 109.
            const int draw = i % 2 ? 79 : 0;
            rnd.then(80, draw);
            // The last landed tick starts the next segment: no landing, 10 flying ticks, a wobble
            // of +1 to course 5, and a wait of 1.
            if (i == c.landTicks - 1) rnd.then(8, 1).then(100, 0).then(3, 2).then(10, 1).then(1000, 0);
            Log log = tick();
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[0], "interval " + std::to_string(30 + draw));
            // substr(5) drops the "show " prefix.
            names.push_back(log[1].substr(5));
            if (i < c.landTicks - 1) EXPECT_EQ(log.size(), 2u) << "tick " << i;
            else EXPECT_EQ(log, (Log{log[0], log[1], "stop", "interval 1", "enable"}));
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(host.workAreaReads, 0);
        EXPECT_EQ(f.FX, -500.0);
        EXPECT_EQ(f.FY, 9000.0);
        EXPECT_EQ(f.FLandTicks, 0);
        EXPECT_EQ(f.FCourse, 5) << "the next segment flies, from the same base";
    }
}

// A pause counts down 200 ticks and nothing else; a second mouse move starts it anew.
TEST_F(FlyTest, MouseMovePausesTwoHundredTicksAndRestarts) {
    f.FFrame = 2;
    f.MouseMove();
    // A paused tick logs only the base interval.
    for (int i = 0; i < 150; ++i) ASSERT_EQ(tick(), Log{"interval 10"}) << "tick " << i;
    f.MouseMove();
    EXPECT_EQ(f.FPauseTicks, 200);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(tick(), Log{"interval 10"}) << "tick " << i;
    EXPECT_EQ(f.FPauseTicks, 0);
    EXPECT_EQ(f.FX, 400.0);
    EXPECT_EQ(f.FFlightTicks, 50);
    // The pause left position, segment length and frame 2 as they were.
    EXPECT_EQ(tick(), (Log{"interval 10", "move 400,300", "show 4_2"}));
}

TEST_F(FlyTest, PausedLandingStillDrawsItsInterval) {
    f.FLandTicks = 20;
    f.FFrame = 3;
    f.MouseMove();
    // While paused, a landed tick still draws Random(80) for its interval, but it shows nothing
    // and keeps its landing count and frame.
    for (int draw : {5, 79, 0}) {
        rnd.then(80, draw);
        EXPECT_EQ(tick(), Log{"interval " + std::to_string(30 + draw)});
    }
    EXPECT_EQ(f.FPauseTicks, 197);
    EXPECT_EQ(f.FLandTicks, 20);
    EXPECT_EQ(f.FFrame, 3);
}

// Limits in an 800 x 600 work area: -20 <= x <= 760 and -20 <= y <= 560 after the step.
TEST_F(FlyTest, EdgesPushBackOnlyTheFailingAxes) {
    struct Case {
        const char* what;
        double x, y;
        int course;
        const char* move;
        bool inside;
        double xAfter, yAfter;
    } cases[] = {
        {"left", -18.0, 100.0, 7, "move -18,100", false, -18.0, 101.5},
        {"top", 100.0, -19.0, 2, "move 100,-19", false, 101.0, -19.0},
        {"right", 759.0, 300.0, 3, "move 759,300", false, 759.0, 298.0},
        {"bottom", 100.0, 558.0, 5, "move 100,558", false, 102.0, 558.0},
        {"top-left corner", -19.0, -19.0, 8, "move -19,-19", false, -19.0, -17.5},
        {"bottom-right corner", 759.0, 558.0, 5, "move 759,558", false, 758.0, 558.0},
        {"just past the left", -17.5, 100.0, 7, "move -18,100", false, -17.5, 101.5},
        {"on the left limit", -17.0, 100.0, 7, "move -17,100", true, -20.0, 101.5},
        {"on the right limit", 757.0, 300.0, 3, "move 757,300", true, 760.0, 298.0},
        {"on the top limit", 100.0, -17.0, 1, "move 100,-17", true, 98.5, -20.0},
        {"on the bottom limit", 100.0, 557.0, 5, "move 100,557", true, 102.0, 560.0},
    };
    // A failing axis takes its step and is then pushed back by 3. On the left, -18 - 3 = -21
    // becomes -18, while y keeps its +1.5. Exactly -20 or 760 after the step counts as inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.FX = c.x;
        f.FY = c.y;
        f.FCourse = c.course;
        f.FBaseCourse = c.course;
        f.FFrame = 1;
        f.FFlightTicks = 50;
        // A failing step restarts with a new base. Random(8) 5 gives base 6, then no landing, 10
        // ticks, a wobble of 0, and a wait of 99 + 1 = 100.
        if (!c.inside) rnd.then(8, 5).then(8, 1).then(100, 0).then(3, 1).then(10, 1).then(1000, 99);
        Log log = tick();
        EXPECT_DOUBLE_EQ(f.FX, c.xAfter);
        EXPECT_DOUBLE_EQ(f.FY, c.yAfter);
        if (c.inside) {
            // A fly's name is course then frame, here frame 1.
            EXPECT_EQ(log, (Log{"interval 10", c.move, "show " + std::to_string(c.course) + "_1"}));
            EXPECT_EQ(f.FFlightTicks, 49);
        } else {
            EXPECT_EQ(log, (Log{"interval 10", c.move, "stop", "interval 100", "enable"}))
                << "no frame shown";
            EXPECT_EQ(f.FBaseCourse, 6) << "a new base course";
            EXPECT_EQ(f.FCourse, 6);
            EXPECT_EQ(f.FFlightTicks, 10);
        }
    }
}

}  // namespace
