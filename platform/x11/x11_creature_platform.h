#pragma once
// platform/x11: the creatures on X11 (display, sprite windows, prepared frames and
// their shapes, the creature platform). Includes core/, units/ and Xlib; nothing of
// GTK, D-Bus or app/.
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/profile.h"
#include "base/random.h"
#include "commands.h"
#include "sprite.h"
#include "timer_queue.h"
#include "x11_display.h"
#include "x11_frame_store.h"
#include "x11_sprite_window.h"

namespace x11 {

// The creatures on X11: their windows in the order they were made, the prepared frames,
// the one timer queue they tick on, and the X events that reach them. The program's main
// loop turns it (Turn) when X events or a timer wait.
class Creatures final : public units::CreaturePlatform, public units::CreatureRoster, public SpriteHost {
public:
    Creatures(XDisplay& display, const core::ProductProfile& profile, core::RandomSource& random);
    ~Creatures();
    Creatures(const Creatures&) = delete;
    Creatures& operator=(const Creatures&) = delete;

    // Makes one creature of the program, shown at the centre with its first frame.
    void Add(bool onTop);

    XDisplay& X() override { return display_; }
    units::TimerQueue& Timers() override { return timers_; }
    const core::ProductProfile& Profile() const override { return profile_; }
    const FrameStore& Frames() const { return frames_; }
    const std::vector<std::unique_ptr<SpriteWindow>>& Windows() const { return windows_; }

    // A window asks to go after the event being handled, or now.
    void Release(SpriteWindow* window) override;
    void Free(SpriteWindow* window) override;

    // Sends what waits, then tells whether X events wait in Xlib's queue.
    bool EventsWaiting();
    // When the next timer is due (CLOCK_MONOTONIC microseconds), if one runs.
    std::optional<long long> NextDue() const { return timers_.NextDue(); }
    // One turn: the X events, then the due timers.
    void Turn();
    // Events for no creature's window and none the display keeps for itself.
    std::function<void(const XEvent&)> OnOtherEvent;

    // units::CreaturePlatform
    units::SpriteWindow& NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) override;
    const units::Picture& PictureNamed(const std::string& name) override { return frames_.Named(name); }
    units::Point StartPoint() override;
    core::WorkAreaSize WorkArea() override;
    units::Point OnScreen(units::Point at) const override;

    // units::CreatureRoster
    int Count() const override { return static_cast<int>(windows_.size()); }
    units::SpriteWindow* CreatureWindowAt(int index) override;

private:
    void DispatchPending();
    void Dispatch(XEvent& event);
    void RunReleases();

    XDisplay& display_;
    const core::ProductProfile& profile_;
    core::RandomSource& random_;
    units::TimerQueue timers_;
    FrameStore frames_;
    std::vector<std::unique_ptr<SpriteWindow>> windows_;
    std::unordered_map<Window, SpriteWindow*> byId_;
    std::vector<SpriteWindow*> releases_;
};

}  // namespace x11
