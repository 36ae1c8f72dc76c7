#include "forms/timer.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "forms/application.h"

namespace forms {

TTimer::TTimer(TComponent* owner) : TComponent(owner), id_(Application->Timers().Add(this)) {
    Application->Timers().Restart(this);
}

TTimer::~TTimer() { Application->Timers().Remove(id_); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Application->Timers().Restart(this);
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Application->Timers().Restart(this);
}

long long TimerQueue::Now() {
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart / frequency * 1000000 + c.QuadPart % frequency * 1000000 / frequency;
}

TimerQueue::~TimerQueue() {
    if (armedFor_ >= 0) KillTimer(window_, kWindowTimerId);
}

UINT_PTR TimerQueue::Add(TTimer* timer) {
    UINT_PTR id = nextId_++;
    timers_[id] = timer;
    return id;
}

void TimerQueue::Remove(UINT_PTR id) { timers_.erase(id); }

void TimerQueue::Restart(TTimer* timer) {
    if (!timer->Running()) return;
    timer->due_ = Now() + static_cast<long long>(timer->interval_) * 1000;
    // Inside a round the queue is armed once at its end.
    if (!firing_ && (armedFor_ < 0 || timer->due_ < armedFor_)) Arm();
}

void TimerQueue::Fire() {
    // Identifiers, not pointers: a handler may free timers, or open a modal box whose
    // loop runs a round of its own.
    long long now = Now();
    std::vector<std::pair<long long, UINT_PTR>> due;
    for (const auto& [id, timer] : timers_)
        if (timer->Running() && timer->due_ <= now + 500) due.emplace_back(timer->due_, id);
    std::sort(due.begin(), due.end());

    // The round ends the same way when a handler's error leaves through here (the window
    // procedure shows it): left marked as firing, the queue would never arm itself again.
    struct RoundEnd {
        TimerQueue& queue;
        bool outer;
        ~RoundEnd() {
            if (outer) queue.firing_ = false;
            queue.Arm();
        }
    } end{*this, !firing_};
    firing_ = true;
    armedFor_ = -1;
    for (const auto& entry : due) {
        auto it = timers_.find(entry.second);
        if (it == timers_.end()) continue;
        TTimer* timer = it->second;
        if (!timer->Running() || timer->due_ != entry.first) continue;  // changed meanwhile
        timer->due_ = Now() + static_cast<long long>(timer->interval_) * 1000;
        if (timer->OnTimer) timer->OnTimer();
    }
}

void TimerQueue::Arm() {
    long long next = LLONG_MAX;
    for (const auto& entry : timers_)
        if (entry.second->Running()) next = std::min(next, entry.second->due_);
    if (next == LLONG_MAX) {
        if (armedFor_ >= 0) KillTimer(window_, kWindowTimerId);
        armedFor_ = -1;
        return;
    }
    long long waitMs = (next - Now() + 999) / 1000;
    UINT elapse = static_cast<UINT>(std::max<long long>(1, std::min<long long>(waitMs, 0x7FFFFFFF)));
    SetTimer(window_, kWindowTimerId, elapse, nullptr);
    armedFor_ = next;
}

}  // namespace forms
