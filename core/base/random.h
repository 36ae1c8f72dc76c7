#pragma once
#include <cstdint>

namespace core {

// Every draw of the creatures goes through this, so tests can script exact values
// and check the order of the draws.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform integer in 0..n-1; 0 when n <= 0.
    virtual int Random(int n) = 0;
    // Reseed from the host's clock.
    virtual void Randomize() = 0;
};

// The process-wide generator: a 32-bit linear congruential generator.
class LinearRandom final : public RandomSource {
public:
    using SeedSource = std::uint32_t (*)();

    explicit LinearRandom(std::uint32_t seed = 0, SeedSource seedSource = nullptr)
        : seed_(seed), seedSource_(seedSource) {}

    int Random(int n) override;
    void Randomize() override;

    std::uint32_t Seed() const { return seed_; }
    void SetSeedSource(SeedSource source) { seedSource_ = source; }

private:
    std::uint32_t seed_;
    SeedSource seedSource_;
};

// One generator for the whole process; the platform layer sets its seed source.
LinearRandom& ProcessRandom();

}  // namespace core
