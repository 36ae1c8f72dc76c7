#include "x11_creature_platform.h"

#include <time.h>

#include <algorithm>

#include "creature.h"
#include "frame/frame_scale.h"

namespace x11 {

namespace {

// Creatures' ticks come on a 10 ms grid, the flights' own step: every flying creature
// ticks in the same round, and the program, the X server and a compositor wake once a
// step for all of them rather than once for each creature's phase.
constexpr long long kTimerGrid = 10000;

long long MonotonicMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

Creatures::Creatures(XDisplay& display, const core::ProductProfile& profile, core::RandomSource& random)
    : display_(display), profile_(profile), random_(random), timers_(MonotonicMicroseconds, kTimerGrid),
      frames_(display_, profile.frameSize) {
    display_.OnRestack = [this] {
        for (auto& w : windows_) w->KeepOnTop();
    };
    display_.OnCompositorChange = [this] {
        for (auto& w : windows_) w->ReapplyShape();
    };
}

Creatures::~Creatures() {
    display_.OnRestack = nullptr;
    display_.OnCompositorChange = nullptr;
    windows_.clear();  // every creature's window before the display goes
}

void Creatures::Add(bool onTop) { units::Creature::Add(*this, profile_, random_, onTop); }

units::SpriteWindow& Creatures::NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) {
    auto window = std::make_unique<SpriteWindow>(*this, std::move(creature), profile_.mouseMovePauses);
    SpriteWindow& w = *window;
    byId_[w.Id()] = &w;
    windows_.push_back(std::move(window));
    return w;
}

units::Point Creatures::StartPoint() {
    // The monitor's centre, in the work area's coordinates that the flight uses
    // (96-dpi pixels).
    const Rect m = display_.PrimaryMonitor(), a = display_.WorkArea();
    const int dpi = display_.Dpi();
    return {core::UnscaleForDpi(m.x + m.width / 2 - a.x, dpi), core::UnscaleForDpi(m.y + m.height / 2 - a.y, dpi)};
}

core::WorkAreaSize Creatures::WorkArea() {
    const Rect a = display_.WorkArea();
    return {core::UnscaleForDpi(a.width, display_.Dpi()), core::UnscaleForDpi(a.height, display_.Dpi())};
}

units::Point Creatures::OnScreen(units::Point at) const {
    const Rect a = display_.WorkArea();
    const int dpi = display_.Dpi();
    return {a.x + core::ScaleForDpi(at.x, dpi), a.y + core::ScaleForDpi(at.y, dpi)};
}

units::SpriteWindow* Creatures::CreatureWindowAt(int index) { return windows_[static_cast<std::size_t>(index)].get(); }

void Creatures::Release(SpriteWindow* window) {
    if (std::find(releases_.begin(), releases_.end(), window) == releases_.end()) releases_.push_back(window);
}

void Creatures::Free(SpriteWindow* window) {
    releases_.erase(std::remove(releases_.begin(), releases_.end(), window), releases_.end());
    byId_.erase(window->Id());
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it != windows_.end()) windows_.erase(it);
}

void Creatures::RunReleases() {
    while (!releases_.empty()) Free(releases_.back());
}

bool Creatures::EventsWaiting() {
    Display* d = display_.get();
    XFlush(d);
    return XEventsQueued(d, QueuedAlready) > 0;
}

void Creatures::Dispatch(XEvent& event) {
    if (display_.HandleEvent(event)) return;
    auto it = byId_.find(event.xany.window);
    if (it != byId_.end()) {
        it->second->HandleEvent(event);
    } else if (OnOtherEvent) {
        OnOtherEvent(event);
    }
}

void Creatures::DispatchPending() {
    Display* d = display_.get();
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        Dispatch(event);
        RunReleases();  // a window released by its own event goes once that is handled
    }
}

void Creatures::Turn() {
    DispatchPending();
    timers_.Fire();
    RunReleases();
    XFlush(display_.get());
}

}  // namespace x11
