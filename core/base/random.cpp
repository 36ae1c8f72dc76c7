#include "base/random.h"

#include <chrono>

namespace core {

int LinearRandom::Random(int n) {
    seed_ = seed_ * 134775813u + 1u;
    if (n <= 0) return 0;
    // Scale the full 32-bit state into 0..n-1 without the bias of a modulo.
    return static_cast<int>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
}

void LinearRandom::Randomize() {
    if (seedSource_) {
        seed_ = seedSource_();
        return;
    }
    seed_ = static_cast<std::uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
}

LinearRandom& ProcessRandom() {
    static LinearRandom generator;
    return generator;
}

}  // namespace core
