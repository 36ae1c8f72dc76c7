#pragma once
#include <windows.h>

#include <functional>
#include <unordered_map>

#include "forms/component.h"

namespace forms {

// A timer with its own interval and enabled state. Changing the interval or enabling it
// starts a fresh period. A disabled timer, or one without a handler, never fires.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);

    std::function<void()> OnTimer;

private:
    friend class TimerQueue;
    bool Running() const { return enabled_ && interval_ != 0; }

    UINT_PTR id_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
    long long due_ = 0;  // microseconds on the queue's clock
};

// Every timer of the process rides on one window-system timer, armed for the earliest
// due one: a hundred creatures ticking every 10 ms cost one timer message per tick round
// instead of a hundred. The window-system timer also fires inside modal loops (message
// boxes, menus), so the timers go on ticking there too.
class TimerQueue {
public:
    explicit TimerQueue(HWND window) : window_(window) {}
    ~TimerQueue();

    UINT_PTR Add(TTimer* timer);
    void Remove(UINT_PTR id);
    // After a change of interval or state: a fresh period from now.
    void Restart(TTimer* timer);
    // The window-system timer fired: runs the due timers, earliest first.
    void Fire();
    size_t Count() const { return timers_.size(); }

    static constexpr UINT_PTR kWindowTimerId = 1;
    static long long Now();

private:
    void Arm();

    HWND window_;
    std::unordered_map<UINT_PTR, TTimer*> timers_;
    UINT_PTR nextId_ = 1;
    long long armedFor_ = -1;  // due time the window-system timer is set for; -1 when off
    bool firing_ = false;
};

}  // namespace forms
