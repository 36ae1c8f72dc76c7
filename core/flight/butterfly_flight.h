#pragma once
#include "flight/behaviour.h"

namespace core {

// Zorvane's flight: a heading that drifts by a turn per tick picks one of 18 courses;
// the wings beat between phases 1 and 8; a segment now and then opens with a rest.
class ButterflyFlight final : public Behaviour {
public:
    using Behaviour::Behaviour;

    void DrawFixedValues() override;
    int CreationTimerInterval() const override { return FInterval; }

    // Draws the next segment. Callers stop the timer first.
    void StartFlight(bool newHeading) override;
    void TimerTick() override;

    // Stores the segment and enables the timer; the interval is left as it is.
    void SetFlight(int flyingTicks, int restTicks, double turn, int holdTicks);

    // A course step component times the speed, as a double.
    double Scaled(double component) const { return component * FSpeed; }

    double FHeading = 0.0;
    int FFlightTicks = 0;
    double FTurn = 0.0;
    int FHoldTicks = 0;
    int FRestTicks = 0;
    int FFlapCountdown = 0;
    int FRestInterval = 0;
    int FFlapStep = 0;
    double FSpeed = 0.0;
    int FInterval = 0;
    bool FOpening = false;
};

}  // namespace core
