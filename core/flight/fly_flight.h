#pragma once
#include "flight/behaviour.h"

namespace core {

// Quellum's flight: straight darts on one of 8 courses that wobble around a base
// course, still waits between them, now and then a landing, and a pause under the mouse.
class FlyFlight final : public Behaviour {
public:
    using Behaviour::Behaviour;

    // Draws the next segment. Callers stop the timer first.
    void StartFlight(bool newCourse) override;
    void TimerTick() override;
    void MouseMove() override { FPauseTicks = 200; }

    // Stores the segment, then sets the timer to the delay and enables it.
    void SetFlight(int flyingTicks, int course, int delay, int landedTicks);

    int FBaseCourse = 0;
    int FFlightTicks = 0;
    int FCourse = 0;
    int FPauseTicks = 0;
    int FLandTicks = 0;
};

}  // namespace core
