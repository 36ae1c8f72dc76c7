#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/random.h"
#include "flight/behaviour.h"

// A hundred creatures tick every 10 ms: a tick must not touch the heap. Every
// allocation of this test program is counted.
namespace {
long allocations = 0;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Keeps nothing, so any allocation during the ticks is the model's own.
class QuietHost : public core::FlightHost {
public:
    void SetTimerInterval(int) override {}
    void SetTimerEnabled(bool) override {}
    void MoveWindow(int, int) override {}
    void ShowFrame(const std::string& name) override { lastLength = name.size(); }
    core::WorkAreaSize WorkArea() override { return {300, 260}; }  // small: many push-backs
    std::size_t lastLength = 0;
};

TEST(FlightAllocation, TicksAllocateNothing) {
    for (auto kind : {core::CreatureKind::Butterfly, core::CreatureKind::Fly}) {
        QuietHost host;
        core::LinearRandom random(2024);
        auto behaviour = core::MakeBehaviour(kind, host, random);
        behaviour->DrawFixedValues();
        behaviour->FX = 150;
        behaviour->FY = 130;
        behaviour->StartFlight(true);

        const long before = allocations;
        for (int i = 0; i < 200000; ++i) {
            if (i % 5000 == 0) behaviour->MouseMove();
            behaviour->TimerTick();
        }
        EXPECT_EQ(allocations - before, 0) << "kind " << static_cast<int>(kind);
        EXPECT_GT(host.lastLength, 0u);
    }
}

}  // namespace
