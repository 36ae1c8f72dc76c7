#pragma once
// core/flight: the two flight models, state machines over a small host interface.
// Portable; includes core/base only.
#include <memory>
#include <string>

#include "base/profile.h"
#include "base/random.h"
#include "flight/flight_host.h"

namespace core {

// The portable part of a creature: its position, frame state and flight model.
// The shared creature (units/creature) owns one and serves as its host.
class Behaviour {
public:
    Behaviour(FlightHost& host, RandomSource& random) : host_(host), random_(random) {}
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    // Values fixed for the creature's life, drawn during construction (after the
    // window is named and its timer made, before the timer is set up and the window
    // shown). Nothing for creatures without any.
    virtual void DrawFixedValues() {}
    // Interval the creature's timer is created with, stopped.
    virtual int CreationTimerInterval() const { return 10; }

    virtual void StartFlight(bool fresh) = 0;
    virtual void TimerTick() = 0;
    // The mouse moved over the creature's visible pixels.
    virtual void MouseMove() {}

    double FX = 0.0;
    double FY = 0.0;
    int FFrame = 1;
    std::string FFrameName = "1_1";

protected:
    FlightHost& host_;
    RandomSource& random_;
};

std::unique_ptr<Behaviour> MakeBehaviour(CreatureKind kind, FlightHost& host, RandomSource& random);

}  // namespace core
