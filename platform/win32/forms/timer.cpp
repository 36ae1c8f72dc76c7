#include "forms/timer.h"

#include "forms/application.h"

namespace forms {

TTimer::TTimer(TComponent* owner) : TComponent(owner), id_(Application->RegisterTimer(this)) {}

TTimer::~TTimer() { Application->UnregisterTimer(id_); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Update();
}

void TTimer::Update() {
    if (running_) {
        KillTimer(Application->Handle(), id_);
        running_ = false;
    }
    if (enabled_ && interval_ != 0) {
        running_ = SetTimer(Application->Handle(), id_, interval_, nullptr) != 0;
    }
}

void TTimer::Fire() {
    if (enabled_ && OnTimer) OnTimer();
}

}  // namespace forms
