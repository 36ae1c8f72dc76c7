#include "timer_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace units {

TimerQueue::~TimerQueue() = default;

TimerQueue::Timer::~Timer() { queue_.timers_.erase(id_); }

void TimerQueue::Timer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Restart();
}

void TimerQueue::Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void TimerQueue::Timer::Restart() {
    if (Running()) due_ = queue_.PeriodStart() + static_cast<long long>(interval_) * 1000;
}

std::unique_ptr<TimerQueue::Timer> TimerQueue::Add(std::function<void()> onTick) {
    const unsigned long id = nextId_++;
    std::unique_ptr<Timer> timer(new Timer(*this, id, std::move(onTick)));
    timers_[id] = timer.get();
    return timer;
}

void TimerQueue::Fire() {
    // Identifiers, not pointers: a handler may free timers.
    const long long now = now_();
    round_ = granularity_ ? now - now % granularity_ : now;
    // On a grid only the timers due by the round's grid point: one due later waits for
    // the next point even when an event wakes the process sooner.
    const long long until = round_ + kSlackMicroseconds;
    std::vector<std::pair<long long, unsigned long>> due;
    for (const auto& [id, timer] : timers_)
        if (timer->Running() && timer->due_ <= until) due.emplace_back(timer->due_, id);
    std::sort(due.begin(), due.end());

    // The round ends the same way when a handler's error leaves through here: left marked
    // as firing, every period started later would count from this round, not from now.
    struct RoundEnd {
        bool& firing;
        bool outer;
        ~RoundEnd() {
            if (outer) firing = false;
        }
    } end{firing_, !firing_};
    firing_ = true;
    for (const auto& [dueAt, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        Timer* timer = it->second;
        if (!timer->Running() || timer->due_ != dueAt) continue;  // changed meanwhile
        periodStart_ = round_ - dueAt < granularity_ ? dueAt : round_;
        timer->due_ = PeriodStart() + static_cast<long long>(timer->interval_) * 1000;
        if (timer->onTick_) timer->onTick_();
    }
}

std::optional<long long> TimerQueue::NextDue() const {
    std::optional<long long> next;
    for (const auto& entry : timers_)
        if (entry.second->Running() && (!next || entry.second->due_ < *next)) next = entry.second->due_;
    if (next && granularity_) *next += (granularity_ - *next % granularity_) % granularity_;
    return next;
}

}  // namespace units
