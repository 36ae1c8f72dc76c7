#include "flight/butterfly_flight.h"

#include <cassert>

#include "base/rounding.h"
#include "flight/courses.h"
#include "flight/edges.h"
#include "flight/frame_name.h"

namespace core {

namespace {
constexpr Limits kLimits{-5.0, 80};
}  // namespace

void ButterflyFlight::DrawFixedValues() {
    FInterval = 10;
    FFlapStep = random_.Random(2) + 1;
    FSpeed = (random_.Random(11) + 10) / 10.0;
}

void ButterflyFlight::StartFlight(bool newHeading) {
    if (newHeading) FHeading = random_.Random(360);
    const int flyingTicks = random_.Random(50) + 10;
    const int holdTicks = random_.Random(20);
    const double turn = (random_.Random(100) - 50) / 10.0;
    int restTicks = 0;
    if (random_.Random(20) == 0) {
        restTicks = random_.Random(500) + 200;
        FRestInterval = random_.Random(40) + 10;
    }
    SetFlight(flyingTicks, restTicks, turn, holdTicks);
}

void ButterflyFlight::SetFlight(int flyingTicks, int restTicks, double turn, int holdTicks) {
    FFlightTicks = flyingTicks;
    FTurn = turn;
    FHoldTicks = holdTicks;
    FRestTicks = restTicks;
    host_.SetTimerEnabled(true);
}

void ButterflyFlight::TimerTick() {
    // Only the end of a tick changes FRestTicks, so the whole tick is one kind.
    const bool resting = FRestTicks > 0;

    host_.SetTimerInterval(FInterval);
    if (!resting) FHeading += FTurn;
    // Jumps, not a modulo: the heading lands on exactly 0 or 359.
    if (FHeading > 359.0) FHeading = 0.0;
    if (FHeading < 0.0) FHeading = 359.0;
    const int course = static_cast<int>(Trunc(FHeading / 20.0)) + 1;
    assert(course >= 1 && course <= kButterflyCourses);

    if (FHoldTicks > 0) {
        --FHoldTicks;
        FFrame = 1;
    }
    // Named before the phase moves: the image is the phase the tick started with.
    detail::SetFrameName(FFrameName, "", FFrame, course);

    if (!resting) {
        FFrame += FOpening ? FFlapStep : -FFlapStep;
    } else {
        host_.SetTimerInterval(FRestInterval);
        if (FFlapCountdown == 0) {
            FFrame = 1;
            FOpening = true;
            FFlapCountdown = random_.Random(300) + 40;
        }
        if (FFlapCountdown > 16) --FFlapCountdown;
        // The last 16 counts of the wait are one beat, a phase at a time.
        if (FFlapCountdown > 0 && FFlapCountdown < 17) {
            FFrame += FOpening ? 1 : -1;
            --FFlapCountdown;
        }
    }
    if (FFrame > 8) {
        FFrame = 8;
        FOpening = false;
    }
    if (FFrame < 1) {
        FFrame = 1;
        FOpening = true;
    }

    // The window trails the position by one step.
    host_.MoveWindow(static_cast<int>(Round(FX)), static_cast<int>(Round(FY)));
    if (!resting) {
        const CourseStep& step = kButterflyCourseSteps[course - 1];
        FX += Scaled(step.dx);
        FY += Scaled(step.dy);
    }

    const WorkAreaSize area = host_.WorkArea();
    if (Inside(kLimits, FX, FY, area)) {
        host_.ShowFrame(FFrameName);
        if (resting) {
            --FRestTicks;
            return;
        }
        --FFlightTicks;
        if (FFlightTicks < 1) {
            host_.SetTimerEnabled(false);
            StartFlight(false);
        }
        return;
    }

    PushBack(kLimits, FX, FY, area);
    host_.SetTimerEnabled(false);
    StartFlight(true);
}

}  // namespace core
