/*
 * Drives ButterflyFlight tick by tick against a RecordingHost, which logs each host call as a
 * string, and a ScriptedRandom, which is loaded with then(n, value) pairs in the order the draws
 * are made. A tick logs "interval 10", then "interval <rest interval>" while resting, then "move
 * x,y" with the rounded position the tick began with. It then logs either "show phase_course", or
 * "stop" followed by the "enable" of the next segment when the position leaves the work area.
 * TearDown fails any test that leaves scripted draws unused, so each case scripts exactly the
 * draws the model makes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight/butterfly_flight.h"
#include "recording_host.h"
#include "scripted_random.h"

namespace {

using Log = std::vector<std::string>;

// The wing phase of a shown butterfly frame ("3_12" -> 3), or -1 when the entry shows nothing.
int shownPhase(const std::string& entry) {
    // Entries such as "move 400,300" or "stop" do not start with "show ". In "show 3_12" the phase
    // runs from index 5 up to the underscore at index 6.
    if (entry.rfind("show ", 0) != 0) return -1;
    return std::stoi(entry.substr(5, entry.find('_') - 5));
}

// Work area 800 x 600: inside while -5 <= x <= 720 and -5 <= y <= 520.
class ButterflyTest : public ::testing::Test {
protected:
    RecordingHost host{800, 600};
    ScriptedRandom rnd;
    core::ButterflyFlight b{host, rnd};

    // A flying segment in the open: no turn, no hold, speed 1, phase 1 opening.
    void SetUp() override {
        b.FInterval = 10;
        b.FFlapStep = 1;
        b.FSpeed = 1.0;
        b.FX = 400.0;
        b.FY = 300.0;
        // With 50 ticks left, no single tick ends the segment and asks for unscripted draws.
        b.FFlightTicks = 50;
        b.FOpening = true;
    }
    void TearDown() override { EXPECT_TRUE(rnd.exhausted()) << "scripted draws left unused"; }

    // take hands back the entries logged since the last take, so each result holds one tick's
    // calls.
    Log tick() {
        b.TimerTick();
        return host.take();
    }
    // The wing phases shown on the next n ticks.
    std::vector<int> phasesOver(int n) {
        std::vector<int> phases;
        for (int i = 0; i < n; ++i) {
            Log log = tick();
            // The last entry is the show, so an edge or a segment end on these ticks would record
            // -1.
            phases.push_back(shownPhase(log.back()));
        }
        return phases;
    }
};

// Random(2) gives the flap step as draw + 1 and Random(11) gives the speed as 1 + draw / 10. Draws
// 1 and 10 give step 2 and speed 2.0, while draw 3 gives speed 1.3.
TEST(ButterflyFixedValues, DrawStepThenSpeedAndUseTheIntervalAtCreation) {
    struct Case {
        int stepDraw, speedDraw, flapStep;
        double speed;
    } cases[] = {{0, 0, 1, 1.0}, {1, 10, 2, 2.0}, {0, 3, 1, 1.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedDraw);
        RecordingHost host;
        ScriptedRandom rnd;
        rnd.then(2, c.stepDraw).then(11, c.speedDraw);
        core::ButterflyFlight b(host, rnd);
        b.DrawFixedValues();
        EXPECT_EQ(b.FInterval, 10);
        // The timer is created with the same 10 as FInterval.
        EXPECT_EQ(b.CreationTimerInterval(), 10);
        EXPECT_EQ(b.FFlapStep, c.flapStep);
        EXPECT_EQ(b.FSpeed, c.speed);
        // Drawing the fixed values makes no host call.
        EXPECT_TRUE(host.log().empty());
    }
}

// The heading jumps to exactly 0 or 359 and picks the course the step and the name use.
TEST_F(ButterflyTest, HeadingWrapsToExactEndsAndSelectsTheCourse) {
    struct Case {
        double heading, turn, headingAfter;
        int course;
        double dx, dy;
    } cases[] = {
        {358.9, 0.2, 0.0, 1, -1.6, -2.1},   // carried above 359: 0, not 0.1
        {2.0, -5.0, 359.0, 18, -2.0, -1.5}, // carried below 0: 359, not 357
        {357.0, 2.0, 359.0, 18, -2.0, -1.5},
        {358.9, 0.1, 359.0, 18, -2.0, -1.5},  // exactly 359 is not above it
        {0.0, -0.1, 359.0, 18, -2.0, -1.5},
        {19.9, 0.0, 19.9, 1, -1.6, -2.1},
        {20.0, 0.0, 20.0, 2, -0.4, -2.2},
        {39.9999999, 0.0, 39.9999999, 2, -0.4, -2.2},
        {0.0, 0.0, 0.0, 1, -1.6, -2.1},
        {180.0, 0.0, 180.0, 10, +1.6, +1.6},
        {339.9, 0.0, 339.9, 17, -2.5, -0.7},
        {340.0, 0.0, 340.0, 18, -2.0, -1.5},
    };
    // The course is int(heading) / 20 + 1, taken after the turn: 39.9999999 gives 2, 339.9 gives
    // 17 and 340 gives 18. The step is that course's dx, dy scaled by speed 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " + " << c.turn);
        b.FHeading = c.heading;
        b.FTurn = c.turn;
        b.FSpeed = 1.5;
        b.FX = 400.0;
        b.FY = 300.0;
        // Phase 3 is the one named on this tick, so every expected name begins with 3_.
        b.FFrame = 3;
        Log log = tick();
        // Exact comparison: the wrap must land on 0.0 or 359.0, not on the value carried past the
        // end.
        EXPECT_EQ(b.FHeading, c.headingAfter);
        EXPECT_EQ(log.back(), "show 3_" + std::to_string(c.course));
        EXPECT_DOUBLE_EQ(b.FX, 400.0 + c.dx * 1.5);
        EXPECT_DOUBLE_EQ(b.FY, 300.0 + c.dy * 1.5);
    }
}

// The named phase is the one the tick begins with. It then moves by the step and, on passing 8 or
// 1, is clamped there and turns back. With step 1 the clamp shows 8 and 1 twice; with step 2, 7 +
// 2 lands on 8 and 2 - 2 on 1, each shown once.
TEST_F(ButterflyTest, WingPhaseBouncesBetweenOneAndEightByTheFlapStep) {
    struct Case {
        int flapStep;
        bool opening;
        std::vector<int> phases;
    } cases[] = {
        {1, true, {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2}},
        {2, true, {1, 3, 5, 7, 8, 6, 4, 2, 1, 3, 5, 7, 8, 6, 4, 2, 1, 3}},
        // As after creation: closing from 1, so phase 1 is named twice before the rise.
        {1, false, {1, 1, 2, 3, 4}},
        {2, false, {1, 1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.flapStep << " opening " << c.opening);
        b.FFlapStep = c.flapStep;
        b.FFrame = 1;
        b.FOpening = c.opening;
        // Position and remaining ticks are reset so each case starts mid-area with a full segment.
        b.FX = 400.0;
        b.FY = 300.0;
        b.FFlightTicks = 50;
        EXPECT_EQ(phasesOver(static_cast<int>(c.phases.size())), c.phases);
    }
}

// A held tick sets phase 1 before naming and still steps from it. From phase 5, two held ticks
// show 1, 1 and the free ticks continue 2, 3.
TEST_F(ButterflyTest, HoldForcesPhaseOneWhileFlyingAndWhileResting) {
    for (bool resting : {false, true}) {
        SCOPED_TRACE(resting ? "resting" : "flying");
        b.FRestTicks = resting ? 100 : 0;
        b.FRestInterval = 20;
        b.FFlapCountdown = 10;  // inside a rest beat, which steps by 1 like FFlapStep here
        b.FFrame = 5;
        b.FOpening = true;
        b.FHoldTicks = 2;
        EXPECT_EQ(phasesOver(4), (std::vector<int>{1, 1, 2, 3}));
        // Each held tick takes one from the hold.
        EXPECT_EQ(b.FHoldTicks, 0);
    }
}

// One resting tick. FFlapStep is 2 throughout: a rest flap still steps by 1.
TEST_F(ButterflyTest, FlapCountdownOnARestingTick) {
    struct Case {
        const char* what;
        int countdown, frame;
        bool opening;
        int draw;  // Random(300), or -1 when none is due
        int countdownAfter, frameAfter;
        bool openingAfter;
    } cases[] = {
        {"waiting", 18, 3, true, -1, 17, 3, true},
        {"17 drops by two, one step", 17, 1, true, -1, 15, 2, true},
        {"re-armed low, decremented", 0, 6, false, 0, 39, 1, true},
        {"re-armed high, decremented", 0, 6, false, 299, 338, 1, true},
        {"last step of a beat", 1, 2, false, -1, 0, 1, false},
        {"clamped at 8", 16, 8, true, -1, 15, 8, false},
        {"clamped at 1", 5, 1, false, -1, 4, 1, true},
    };
    b.FFlapStep = 2;
    // At 0 the countdown re-arms to 40 + Random(300) with phase 1 opening, and each tick then
    // subtracts one. From 17 down, the phase steps by 1 on each tick, 17 itself dropping to 15.
    // The bounces at 8 and 1 flip FOpening.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.FRestTicks = 100;
        b.FRestInterval = 25;
        b.FFlapCountdown = c.countdown;
        b.FFrame = c.frame;
        b.FOpening = c.opening;
        // Only the re-arm cases draw, and an unused scripted draw would fail TearDown.
        if (c.draw >= 0) rnd.then(300, c.draw);
        Log log = tick();
        EXPECT_EQ(shownPhase(log.back()), c.frame) << "the name keeps the phase the tick began with";
        EXPECT_EQ(b.FFlapCountdown, c.countdownAfter);
        EXPECT_EQ(b.FFrame, c.frameAfter);
        EXPECT_EQ(b.FOpening, c.openingAfter);
        // Each resting tick takes one from FRestTicks.
        EXPECT_EQ(b.FRestTicks, 99);
    }
}

// A segment drawn with a rest: 200 ticks in place at the rest interval with one full
// beat, then the same segment flies its 10 ticks from that spot and draws the next.
TEST_F(ButterflyTest, RestKeepsThePlaceThenTheSegmentFliesFromIt) {
    b.FHeading = 130.0;  // course 7
    b.FFrame = 5;
    b.FOpening = false;
    b.FFlapCountdown = 0;  // a first rest re-arms at once
    // Random(50) 0 gives 10 flying ticks, Random(20) 0 gives no hold, and Random(100) 60 gives a
    // turn of +1.0. Then Random(20) 0 chooses a rest, Random(500) 0 makes it 200 ticks long, and
    // Random(40) 5 gives a rest interval of 15.
    rnd.then(50, 0).then(20, 0).then(100, 60).then(20, 0).then(500, 0).then(40, 5);
    b.StartFlight(false);
    ASSERT_EQ(host.take(), Log{"enable"});
    ASSERT_EQ(b.FRestTicks, 200);
    ASSERT_EQ(b.FRestInterval, 15);

    rnd.then(300, 0);    // first resting tick: countdown 40
    rnd.then(300, 299);  // tick 40, after the beat: countdown 339, no beat before the rest ends
    std::vector<int> phases;
    for (int i = 0; i < 200; ++i) {
        Log log = tick();
        ASSERT_EQ(log.size(), 4u) << "tick " << i;
        EXPECT_EQ(log[0], "interval 10");
        EXPECT_EQ(log[1], "interval 15");
        EXPECT_EQ(log[2], "move 400,300");
        EXPECT_EQ(log[3].substr(log[3].find('_')), "_7");
        phases.push_back(shownPhase(log[3]));
    }
    std::vector<int> expected{5};                 // named before the re-arm sets phase 1
    expected.insert(expected.end(), 23, 1);       // countdown 39 down to 17
    // The tick at countdown 17 steps 1 to 2, and countdowns 15 down to 1 then name these fifteen
    // phases.
    for (int p : {2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1}) expected.push_back(p);
    expected.insert(expected.end(), 161, 1);      // re-armed again, waiting
    // 1 + 23 + 15 + 161 makes the 200 resting ticks, with the second re-arm on the 40th.
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(b.FHeading, 130.0);
    EXPECT_EQ(b.FX, 400.0);
    EXPECT_EQ(b.FY, 300.0);
    EXPECT_EQ(b.FRestTicks, 0);
    // The rest used none of the segment's 10 flying ticks.
    EXPECT_EQ(b.FFlightTicks, 10);

    // The first flying tick turns 130 to 131, still course 7, and steps x by 2.5 at speed 1. The
    // name keeps the phase 1 the rest left behind.
    EXPECT_EQ(tick(), (Log{"interval 10", "move 400,300", "show 1_7"}));
    EXPECT_EQ(b.FHeading, 131.0);
    EXPECT_EQ(b.FX, 402.5);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(tick().size(), 3u);

    // Next segment: 10 + 20 = 30 flying ticks, hold 3, turn (50 - 50) / 10 = 0, and Random(20) 1
    // for no rest. There is no Random(360), since a segment's end keeps the heading.
    rnd.then(50, 20).then(20, 3).then(100, 50).then(20, 1);
    Log last = tick();
    ASSERT_EQ(last.size(), 5u);
    EXPECT_EQ(last[3], "stop");
    EXPECT_EQ(last[4], "enable");
    EXPECT_EQ(b.FHeading, 140.0) << "a segment's end keeps the heading";
    EXPECT_EQ(b.FFlightTicks, 30);
    EXPECT_EQ(b.FHoldTicks, 3);
}

// Random(360) is drawn only for a new heading. Flying is 10 + Random(50), hold is Random(20), and
// turn is (Random(100) - 50) / 10. A rest follows only when the second Random(20) is 0, and then
// it lasts 200 + Random(500) ticks at an interval of 10 + Random(40).
TEST_F(ButterflyTest, StartFlightDrawsInOrder) {
    struct Case {
        const char* what;
        bool newHeading;
        std::vector<ScriptedRandom::Draw> draws;
        double heading, turn;
        int flying, hold, rest, restInterval;
    } cases[] = {
        {"new heading, no rest", true, {{360, 359}, {50, 49}, {20, 19}, {100, 0}, {20, 1}},
         359.0, -5.0, 59, 19, 0, 33},
        {"same heading, rest", false, {{50, 0}, {20, 0}, {100, 99}, {20, 0}, {500, 499}, {40, 39}},
         123.0, 4.9, 10, 0, 699, 49},
        {"new heading, shortest rest", true,
         {{360, 0}, {50, 0}, {20, 0}, {100, 50}, {20, 0}, {500, 0}, {40, 0}},
         0.0, 0.0, 10, 0, 200, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.FHeading = 123.0;
        // With 33 set beforehand, the first case shows that a start without a rest leaves
        // FRestInterval as it was.
        b.FRestInterval = 33;
        for (const auto& d : c.draws) rnd.then(d.n, d.value);
        b.StartFlight(c.newHeading);
        EXPECT_TRUE(rnd.exhausted());
        EXPECT_EQ(b.FHeading, c.heading);
        EXPECT_EQ(b.FFlightTicks, c.flying);
        EXPECT_EQ(b.FHoldTicks, c.hold);
        EXPECT_EQ(b.FTurn, c.turn);
        EXPECT_EQ(b.FRestTicks, c.rest);
        EXPECT_EQ(b.FRestInterval, c.restInterval);
        EXPECT_EQ(host.take(), Log{"enable"}) << "the interval is left alone";
    }
}

// The window goes to the position the tick began with, halves to the even neighbour.
TEST_F(ButterflyTest, WindowMovesToTheRoundedPositionBeforeTheStep) {
    struct Case {
        double x, y;
        const char* move;
    } cases[] = {
        {2.5, 3.5, "move 2,4"},
        {-2.5, -0.5, "move -2,0"},
        {400.5, 301.5, "move 400,302"},
        {10.49, 10.51, "move 10,11"},
    };
    b.FHeading = 120.0;  // course 7: +2.5, 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        b.FX = c.x;
        b.FY = c.y;
        b.FFrame = 1;
        // The move carries the rounded start, so 2.5 gives 2 and 3.5 gives 4, while FX keeps the
        // unrounded step.
        EXPECT_EQ(tick(), (Log{"interval 10", c.move, "show 1_7"}));
        EXPECT_EQ(b.FX, c.x + 2.5);
    }
}

// Limits in an 800 x 600 work area: -5 <= x <= 720 and -5 <= y <= 520 after the step.
TEST_F(ButterflyTest, EdgesPushBackOnlyTheFailingAxes) {
    struct Case {
        const char* what;
        double x, y, heading;
        const char* move;
        bool inside;
        double xAfter, yAfter;
    } cases[] = {
        {"left", -4.0, 300.0, 300.0, "move -4,300", false, -4.0, 300.0},
        {"top", 400.0, -4.0, 20.0, "move 400,-4", false, 399.6, -3.2},
        {"right", 720.0, 300.0, 120.0, "move 720,300", false, 719.5, 300.0},
        {"bottom", 400.0, 520.0, 200.0, "move 400,520", false, 400.8, 519.5},
        {"top-left corner", -4.0, -4.0, 0.0, "move -4,-4", false, -2.6, -3.1},
        {"bottom-right corner", 720.0, 520.0, 180.0, "move 720,520", false, 718.6, 518.6},
        {"right while near the top", 720.0, -4.0, 120.0, "move 720,-4", false, 719.5, -4.0},
        {"just past the left", -2.1, 300.0, 300.0, "move -2,300", false, -2.1, 300.0},
        {"on the left limit", -2.0, 300.0, 300.0, "move -2,300", true, -5.0, 300.0},
        {"on the right limit", 717.5, 300.0, 120.0, "move 718,300", true, 720.0, 300.0},
        {"on the top limit", 400.0, -3.5, 340.0, "move 400,-4", true, 398.0, -5.0},
        {"on the bottom limit", 400.0, 517.5, 200.0, "move 400,518", true, 400.8, 520.0},
    };
    // A failing axis takes its step and is then pushed back by 3. On the top, heading 20 steps y
    // from -4 by -2.2 to -6.2, which becomes -3.2, while x keeps its step to 399.6. An axis still
    // inside keeps its step, as y does in "right while near the top".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.FX = c.x;
        b.FY = c.y;
        b.FHeading = c.heading;
        b.FFrame = 1;
        b.FFlightTicks = 50;
        // Only a failing case starts a new segment: heading 77, 10 + 5 = 15 flying ticks, no hold,
        // no turn and no rest.
        if (!c.inside) rnd.then(360, 77).then(50, 5).then(20, 0).then(100, 50).then(20, 1);
        Log log = tick();
        EXPECT_DOUBLE_EQ(b.FX, c.xAfter);
        EXPECT_DOUBLE_EQ(b.FY, c.yAfter);
        if (c.inside) {
            // Heading 300 gives course 16 and heading 340 gives course 18. Exactly -5 or 720 after
            // the step counts as inside.
            EXPECT_EQ(log, (Log{"interval 10", c.move, "show 1_" + std::to_string(int(c.heading) / 20 + 1)}));
            EXPECT_EQ(b.FFlightTicks, 49);
        } else {
            EXPECT_EQ(log, (Log{"interval 10", c.move, "stop", "enable"})) << "no frame shown";
            EXPECT_EQ(b.FHeading, 77.0) << "a new heading";
            EXPECT_EQ(b.FFlightTicks, 15);
        }
    }
}

// The work area is read on every tick: a taskbar that grows pushes a resting butterfly
// back and ends its rest.
TEST_F(ButterflyTest, WorkAreaIsReadEveryTickAndAPushBackEndsARest) {
    b.FHeading = 50.0;
    b.FRestTicks = 300;
    b.FRestInterval = 40;
    b.FFlapCountdown = 200;
    b.FX = 700.0;
    b.FY = 500.0;
    b.FFrame = 4;
    // 700, 500 lies inside 800 x 600, and a resting tick does not step, so only the rest count
    // changes.
    EXPECT_EQ(tick(), (Log{"interval 10", "interval 40", "move 700,500", "show 4_3"}));
    EXPECT_EQ(b.FRestTicks, 299);

    // The smaller area puts 700, 500 past both limits. Both axes are pushed back by 3 without any
    // step, and a new segment with heading 200 begins.
    host.area = {760, 560};
    rnd.then(360, 200).then(50, 0).then(20, 0).then(100, 50).then(20, 1);
    EXPECT_EQ(tick(), (Log{"interval 10", "interval 40", "move 700,500", "stop", "enable"}));
    EXPECT_EQ(host.workAreaReads, 2);
    EXPECT_EQ(b.FX, 697.0);
    EXPECT_EQ(b.FY, 497.0);
    EXPECT_EQ(b.FRestTicks, 0);
    EXPECT_EQ(b.FHeading, 200.0);
}

}  // namespace
