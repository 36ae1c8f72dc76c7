#pragma once
#include <windows.h>

#include <functional>

#include "forms/component.h"

namespace forms {

// A window-system timer on the application's window. Changing the interval or enabling
// the timer starts a fresh period.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);

    std::function<void()> OnTimer;

    // Called by the application when the period elapses.
    void Fire();

private:
    void Update();

    UINT_PTR id_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
    bool running_ = false;
};

}  // namespace forms
