#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "timer_queue.h"

namespace {

struct Clock {
    explicit Clock(long long granularity = 0) : queue([this] { return now; }, granularity) {}
    long long now = 0;
    units::TimerQueue queue;
    std::vector<std::string> fired;

    std::unique_ptr<units::TimerQueue::Timer> Add(const std::string& name, int interval) {
        auto t = queue.Add([this, name] { fired.push_back(name); });
        t->SetInterval(interval);
        t->SetEnabled(true);
        return t;
    }
    void At(long long ms) {
        now = ms * 1000;
        queue.Fire();
    }
};

TEST(TimerQueue, FiresTheDueTimersEarliestFirstEachOnceARound) {
    Clock c;
    auto slow = c.Add("slow", 30);
    auto fast = c.Add("fast", 10);
    auto stopped = c.queue.Add([&] { c.fired.push_back("stopped"); });
    stopped->SetInterval(5);
    EXPECT_EQ(c.queue.NextDue(), 10000);
    c.At(9);
    EXPECT_TRUE(c.fired.empty());
    c.At(35);  // both late: one tick each, no catching up
    EXPECT_EQ(c.fired, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(c.queue.NextDue(), 45000) << "the next period starts when a timer fires";
}

TEST(TimerQueue, ChangingIntervalOrEnablingStartsAFreshPeriod) {
    Clock c;
    auto t = c.Add("t", 10);
    c.now = 8000;
    t->SetInterval(20);
    EXPECT_EQ(c.queue.NextDue(), 28000);
    t->SetInterval(20);  // the same interval changes nothing
    c.now = 9000;
    t->SetInterval(20);
    EXPECT_EQ(c.queue.NextDue(), 28000);
    t->SetEnabled(false);
    EXPECT_EQ(c.queue.NextDue(), std::nullopt);
    c.now = 30000;
    t->SetEnabled(true);
    EXPECT_EQ(c.queue.NextDue(), 50000);
}

TEST(TimerQueue, AHandlerMayFreeTimersOfItsOwnRoundItselfIncluded) {
    Clock c;
    std::unique_ptr<units::TimerQueue::Timer> second;
    std::unique_ptr<units::TimerQueue::Timer> first = c.queue.Add([&] {
        c.fired.push_back("first");
        second.reset();
        first.reset();
    });
    first->SetInterval(10);
    first->SetEnabled(true);
    second = c.Add("second", 10);
    c.At(10);
    EXPECT_EQ(c.fired, std::vector<std::string>{"first"});
    EXPECT_EQ(c.queue.Count(), 0u);
    EXPECT_EQ(c.queue.NextDue(), std::nullopt);
}

TEST(TimerQueue, ATimerRestartedByAnEarlierHandlerWaitsItsNewPeriod) {
    Clock c;
    std::unique_ptr<units::TimerQueue::Timer> other = c.Add("other", 10);
    auto first = c.queue.Add([&] {
        c.fired.push_back("first");
        other->SetInterval(50);
    });
    first->SetInterval(5);
    first->SetEnabled(true);
    c.At(10);
    EXPECT_EQ(c.fired, std::vector<std::string>{"first"});
    EXPECT_EQ(other->Interval(), 50);
}

TEST(TimerQueue, ATimerDueWithinTheSlackFiresWithTheRound) {
    Clock c;
    auto t = c.Add("t", 10);
    c.now = 10000 - units::TimerQueue::kSlackMicroseconds;
    c.queue.Fire();
    EXPECT_EQ(c.fired.size(), 1u);
}

TEST(TimerQueue, OnAGridTimersStartedApartFireTogetherAtTheirIntervals) {
    Clock c(2000);
    c.now = 1300;
    auto a = c.Add("a", 10);
    c.now = 2900;
    auto b = c.Add("b", 10);
    EXPECT_EQ(c.queue.NextDue(), 12000) << "a's due, 11.3 ms, up to the grid";
    c.now = 12000;
    c.queue.Fire();
    EXPECT_EQ(c.fired, std::vector<std::string>{"a"});
    EXPECT_EQ(c.queue.NextDue(), 14000) << "b is due at 12.9 ms";
    c.now = 14050;  // woken a little late, as a process is
    c.queue.Fire();
    // Each counts on from when it was due (21.3 and 22.9 ms): the grid points 22 and
    // 24 ms, then 10 ms apart for good.
    EXPECT_EQ(c.queue.NextDue(), 22000);
    c.At(22);
    c.At(24);
    c.At(32);
    c.At(34);
    EXPECT_EQ(c.fired, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST(TimerQueue, OnAGridATimerKeepsItsRateAndALateRoundStartsAfresh) {
    Clock c(10000);
    auto t = c.Add("t", 23);
    // Due at 23, 46, 69, 92 and 115 ms: fired at the grid points after those, so 23 ms
    // apart on average rather than rounded up to 30.
    for (long long at : {30, 50, 70, 100}) {
        EXPECT_EQ(c.queue.NextDue(), at * 1000);
        c.At(at);
    }
    EXPECT_EQ(c.fired.size(), 4u);
    // An event wakes the process between grid points: the timer due at 115 ms waits for
    // the round at 120 ms.
    c.At(116);
    EXPECT_EQ(c.fired.size(), 4u);
    // A process stalled past 130 ms: one tick, and the next period counts from the
    // round it came in (late ticks are not made up).
    c.At(187);
    EXPECT_EQ(c.fired.size(), 5u);
    EXPECT_EQ(c.queue.NextDue(), 210000) << "180 + 23 ms, up to the grid";
}

TEST(TimerQueue, OnAGridATimerRestartedByAHandlerCountsFromTheRound) {
    Clock c(2000);
    std::unique_ptr<units::TimerQueue::Timer> other = c.Add("other", 10);
    auto first = c.queue.Add([&] {
        c.fired.push_back("first");
        if (c.fired.size() > 1) return;
        other->SetEnabled(false);
        other->SetEnabled(true);
    });
    first->SetInterval(4);
    first->SetEnabled(true);
    c.now = 4300;  // the round of 4 ms, woken late
    c.queue.Fire();
    EXPECT_EQ(c.queue.NextDue(), 8000) << "first again at 4 + 4 ms";
    c.At(8);
    c.At(12);
    c.At(14);
    EXPECT_EQ(c.fired, (std::vector<std::string>{"first", "first", "first", "other"}))
        << "other, restarted in the round of 4 ms, is due at 14 ms and not a step later";
}

TEST(TimerQueue, AnErrorLeavingAHandlerEndsTheRound) {
    Clock c(2000);
    auto failing = c.queue.Add([] { throw std::runtime_error("no such frame"); });
    failing->SetInterval(10);
    failing->SetEnabled(true);
    c.now = 10300;
    EXPECT_THROW(c.queue.Fire(), std::runtime_error);
    failing.reset();
    // Started outside any round, 30 ms later: its period counts from now, not from the
    // grid point of the round the error left.
    c.now = 40100;
    auto later = c.Add("later", 10);
    EXPECT_EQ(c.queue.NextDue(), 52000) << "due at 50.1 ms, up to the grid";
    c.At(52);
    EXPECT_EQ(c.fired, std::vector<std::string>{"later"});
}

}  // namespace
