#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "sprite.h"

namespace units {

// Every timer of the process on one clock: the event loop waits for NextDue and then
// calls Fire, so a hundred creatures ticking every 10 ms cost one wake-up per round
// instead of a hundred timers.
class TimerQueue {
public:
    // Microseconds on a monotonic clock.
    using Clock = std::function<long long()>;

    class Timer final : public TickTimer {
    public:
        ~Timer();
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

        void SetInterval(int milliseconds) override;
        void SetEnabled(bool enabled) override;
        int Interval() const { return interval_; }
        bool Enabled() const { return enabled_; }

    private:
        friend class TimerQueue;
        Timer(TimerQueue& queue, unsigned long id, std::function<void()> onTick)
            : queue_(queue), id_(id), onTick_(std::move(onTick)) {}
        bool Running() const { return enabled_ && interval_ > 0; }
        void Restart();

        TimerQueue& queue_;
        unsigned long id_;
        std::function<void()> onTick_;
        bool enabled_ = false;
        int interval_ = 1000;
        long long due_ = 0;
    };

    // With a granularity, timers fire on a grid of that many microseconds: a round
    // wakes at a grid point and fires the timers due by then, so timers fire in the
    // same rounds and the process and the window system wake once for many of them.
    // A timer's periods still count from when it was due, not from the round, so it
    // keeps its rate and is never more than one step late; only a round late by a
    // step or more starts its next period afresh from the round. Without one, each
    // period counts from the moment its timer fires (as the window-system timers do).
    explicit TimerQueue(Clock now, long long granularityMicroseconds = 0)
        : now_(std::move(now)), granularity_(granularityMicroseconds) {}
    ~TimerQueue();
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    // A new timer, stopped; it leaves the queue when freed.
    std::unique_ptr<Timer> Add(std::function<void()> onTick);

    // Runs every timer due now, earliest first, each once; a timer's next period
    // starts when it fires (late ticks are not made up). Handlers may free timers,
    // their own included, and may change them.
    void Fire();

    // When the next round is due: the earliest due time of a running timer (on the
    // grid, with a granularity), if any runs.
    std::optional<long long> NextDue() const;
    long long Now() const { return now_(); }
    std::size_t Count() const { return timers_.size(); }

    // A timer due within this much of now fires with the round rather than alone
    // a moment later (the window-system timers round the same way).
    static constexpr long long kSlackMicroseconds = 500;

private:
    // Where a period that starts now counts from.
    long long PeriodStart() const { return granularity_ && firing_ ? periodStart_ : now_(); }

    Clock now_;
    long long granularity_;
    bool firing_ = false;
    long long round_ = 0;        // the grid point of the round being fired
    long long periodStart_ = 0;  // when the timer being fired was due (or the round, if it is late)
    std::map<unsigned long, Timer*> timers_;
    unsigned long nextId_ = 1;
};

}  // namespace units
