#include "forms/timer.h"

#include <algorithm>
#include <utility>

#include "forms/application.h"

namespace forms {

TTimer::TTimer(TComponent* owner)
    : TComponent(owner), timer_(Application->Timers().Add([this] {
          if (OnTimer) OnTimer();
      })) {
    timer_->SetEnabled(true);
    Application->Timers().Changed();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
    if (enabled == timer_->Enabled()) return;
    timer_->SetEnabled(enabled);
    Application->Timers().Changed();
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == Interval()) return;
    timer_->SetInterval(static_cast<int>(milliseconds));
    Application->Timers().Changed();
}

long long TimerPump::Now() {
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart / frequency * 1000000 + c.QuadPart % frequency * 1000000 / frequency;
}

TimerPump::TimerPump(HWND window) : window_(window), queue_(Now) {}

TimerPump::~TimerPump() {
    if (armedFor_ >= 0) KillTimer(window_, kWindowTimerId);
}

std::unique_ptr<units::TimerQueue::Timer> TimerPump::Add(std::function<void()> onTick) {
    return queue_.Add(std::move(onTick));
}

void TimerPump::Changed() {
    // Inside a round the queue is armed once at its end.
    if (firing_) return;
    const auto next = queue_.NextDue();
    if (next && (armedFor_ < 0 || *next < armedFor_)) Arm();
}

void TimerPump::Fire() {
    // A handler may open a modal box whose loop runs a round of its own. The round ends
    // the same way when a handler's error leaves through here (the window procedure
    // shows it): left marked as firing, the queue would never arm itself again.
    struct RoundEnd {
        TimerPump& queue;
        bool outer;
        ~RoundEnd() {
            if (outer) queue.firing_ = false;
            queue.Arm();
        }
    } end{*this, !firing_};
    firing_ = true;
    armedFor_ = -1;
    queue_.Fire();
}

void TimerPump::Arm() {
    const auto next = queue_.NextDue();
    if (!next) {
        if (armedFor_ >= 0) KillTimer(window_, kWindowTimerId);
        armedFor_ = -1;
        return;
    }
    long long waitMs = (*next - Now() + 999) / 1000;
    UINT elapse = static_cast<UINT>(std::max<long long>(1, std::min<long long>(waitMs, 0x7FFFFFFF)));
    SetTimer(window_, kWindowTimerId, elapse, nullptr);
    armedFor_ = *next;
}

}  // namespace forms
