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

    explicit TimerQueue(Clock now) : now_(std::move(now)) {}
    ~TimerQueue();
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    // A new timer, stopped; it leaves the queue when freed.
    std::unique_ptr<Timer> Add(std::function<void()> onTick);

    // Runs every timer due now, earliest first, each once; a timer's next period
    // starts when it fires (late ticks are not made up). Handlers may free timers,
    // their own included, and may change them.
    void Fire();

    // The earliest due time of a running timer, if any runs.
    std::optional<long long> NextDue() const;
    long long Now() const { return now_(); }
    std::size_t Count() const { return timers_.size(); }

    // A timer due within this much of now fires with the round rather than alone
    // a moment later (the window-system timers round the same way).
    static constexpr long long kSlackMicroseconds = 500;

private:
    Clock now_;
    std::map<unsigned long, Timer*> timers_;
    unsigned long nextId_ = 1;
};

}  // namespace units
