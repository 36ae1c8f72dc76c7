#pragma once
#include <windows.h>

#include <functional>
#include <memory>

#include "forms/component.h"
#include "timer_queue.h"

namespace forms {

// A timer with its own interval and enabled state. Changing the interval or enabling it
// starts a fresh period. A disabled timer, or one without a handler, never fires.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return timer_->Enabled(); }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return static_cast<unsigned>(timer_->Interval()); }
    void SetInterval(unsigned milliseconds);

    std::function<void()> OnTimer;

private:
    std::unique_ptr<units::TimerQueue::Timer> timer_;
};

// Every timer of the process rides on the shared timer queue and one window-system timer,
// armed for the earliest due one: a hundred creatures ticking every 10 ms cost one timer
// message per tick round instead of a hundred. The window-system timer also fires inside
// modal loops (message boxes, menus), so the timers go on ticking there too.
class TimerPump {
public:
    explicit TimerPump(HWND window);
    ~TimerPump();

    // A new timer, stopped.
    std::unique_ptr<units::TimerQueue::Timer> Add(std::function<void()> onTick);
    // After a change of a timer's interval or state: the window-system timer follows
    // when that timer is now the first due.
    void Changed();
    // The window-system timer fired: runs the due timers, earliest first.
    void Fire();
    size_t Count() const { return queue_.Count(); }

    static constexpr UINT_PTR kWindowTimerId = 1;
    static long long Now();

private:
    void Arm();

    HWND window_;
    units::TimerQueue queue_;  // periods count from each firing, as the window system's do
    long long armedFor_ = -1;  // due time the window-system timer is set for; -1 when off
    bool firing_ = false;
};

}  // namespace forms
