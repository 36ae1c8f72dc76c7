#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight/butterfly_flight.h"
#include "flight/fly_flight.h"
#include "recording_host.h"
#include "scripted_random.h"

namespace {

using Log = std::vector<std::string>;

// Driven as the creature drives a new behaviour: fixed values while it is built, the
// timer made with CreationTimerInterval, then StartFlight(true) at the first show with
// the window's corner at the screen centre. The creature's own Randomize and name draw
// come before and between these.
TEST(FlightConstruction, ButterflyDrawsFixedValuesThenTheFirstSegment) {
    struct Case {
        int stepDraw;
        std::vector<int> phases;  // named on the first ticks
    } cases[] = {{0, {1, 1, 2, 3}}, {1, {1, 1, 3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepDraw);
        RecordingHost host;
        ScriptedRandom rnd;
        rnd.then(2, c.stepDraw).then(11, 0);
        rnd.then(360, 130).then(50, 40).then(20, 0).then(100, 50).then(20, 1);
        auto behaviour = core::MakeBehaviour(core::CreatureKind::Butterfly, host, rnd);
        auto* b = dynamic_cast<core::ButterflyFlight*>(behaviour.get());
        ASSERT_NE(b, nullptr);

        behaviour->DrawFixedValues();
        EXPECT_EQ(behaviour->CreationTimerInterval(), 10);
        behaviour->FX = 960;
        behaviour->FY = 540;
        behaviour->StartFlight(true);
        EXPECT_EQ(rnd.rangesAsked(), "2 11 360 50 20 100 20");
        EXPECT_EQ(host.take(), Log{"enable"});
        EXPECT_EQ(behaviour->FFrameName, "1_1") << "the first show presents 1_1 whatever the heading";

        std::vector<int> phases;
        for (std::size_t i = 0; i < c.phases.size(); ++i) {
            behaviour->TimerTick();
            const std::string shown = host.take().back();
            EXPECT_EQ(shown.substr(shown.find('_')), "_7") << "course of heading 130";
            phases.push_back(std::stoi(shown.substr(5)));
        }
        EXPECT_EQ(phases, c.phases);
    }
}

TEST(FlightConstruction, FlyDrawsNothingFixedThenTheFirstSegmentAfterItsDelay) {
    RecordingHost host;
    ScriptedRandom rnd;
    rnd.then(8, 2).then(8, 3).then(100, 0).then(3, 1).then(10, 0).then(5000, 2500);
    auto behaviour = core::MakeBehaviour(core::CreatureKind::Fly, host, rnd);
    ASSERT_NE(dynamic_cast<core::FlyFlight*>(behaviour.get()), nullptr);

    behaviour->DrawFixedValues();
    EXPECT_EQ(behaviour->CreationTimerInterval(), 10);
    behaviour->FX = 960;
    behaviour->FY = 540;
    behaviour->StartFlight(true);
    EXPECT_EQ(rnd.rangesAsked(), "8 8 100 3 10 5000");
    EXPECT_EQ(host.take(), (Log{"interval 3500", "enable"}));
    EXPECT_EQ(behaviour->FFrameName, "1_1");

    behaviour->TimerTick();
    EXPECT_EQ(host.take(), (Log{"interval 10", "move 960,540", "show 3_1"}));
}

}  // namespace
