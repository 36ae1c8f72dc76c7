/*
 * Builds the flight model for a creature kind; the model keeps the host and random source it is
 * given, so both must outlive it.
 */
#include "flight/behaviour.h"

#include "flight/butterfly_flight.h"
#include "flight/fly_flight.h"

namespace core {

std::unique_ptr<Behaviour> MakeBehaviour(CreatureKind kind, FlightHost& host, RandomSource& random) {
    switch (kind) {
        case CreatureKind::Butterfly:
            return std::make_unique<ButterflyFlight>(host, random);
        case CreatureKind::Fly:
            return std::make_unique<FlyFlight>(host, random);
    }
    // Reached only for a kind value that matches neither case; the caller then gets null.
    return nullptr;
}

}  // namespace core
