#pragma once
#include <X11/Xlib.h>

#include <memory>

#include "base/profile.h"
#include "double_click.h"
#include "sprite.h"
#include "timer_queue.h"
#include "x11_display.h"
#include "x11_frame_store.h"
#include "x11_handles.h"

namespace x11 {

class SpriteWindow;

// What a sprite window needs of the creatures' platform around it.
class SpriteHost {
public:
    virtual XDisplay& X() = 0;
    virtual units::TimerQueue& Timers() = 0;
    virtual const core::ProductProfile& Profile() const = 0;
    // Where a place of the creatures' 96-dpi pixels, counted from the work area's corner,
    // lies on the screen.
    virtual units::Point OnScreen(units::Point at) const = 0;
    // The window asks to go after the event being handled, or now.
    virtual void Release(SpriteWindow* window) = 0;
    virtual void Free(SpriteWindow* window) = 0;

protected:
    ~SpriteHost() = default;
};

// A creature's window: override-redirect, so the window manager never decorates,
// focuses, lists or moves it, and a move is one request to the X server. It shows a
// prepared frame as its background (the server repaints it on its own when it is
// uncovered), and takes pointer input only over the frame's pixels of alpha above 0
// (its input shape). Without a compositor its bounding shape is the same region, so
// the parts of alpha 0 show what lies below rather than black.
class SpriteWindow final : public units::SpriteWindow {
public:
    SpriteWindow(SpriteHost& host, std::unique_ptr<units::SpriteEvents> creature, bool wantsMotion);
    ~SpriteWindow();

    Window Id() const { return window_.get(); }
    units::SpriteEvents& Creature() { return *creature_; }
    // Pointer events addressed to this window.
    void HandleEvent(const XEvent& event);
    // The compositor came or went: the bounding shape follows.
    void ReapplyShape();
    // Back above every other window, if it is to stay on top.
    void KeepOnTop();

    // units::SpriteWindow
    void Show() override;
    bool Present(const units::Picture& picture, units::Point at) override;
    void Move(units::Point at) override;
    void Hide() override;
    bool Visible() const override { return visible_; }
    void SetOnTop(bool onTop) override;
    void Release() override;
    void Free() override;
    units::TickTimer& Timer() override { return *timer_; }

private:
    void ApplyShape(const PreparedFrame& frame);

    SpriteHost& host_;
    Display* display_;
    WindowHandle window_;
    std::unique_ptr<units::SpriteEvents> creature_;
    std::unique_ptr<units::TimerQueue::Timer> timer_;  // goes first: no tick reaches a creature that went
    const PreparedFrame* shown_ = nullptr;
    units::Point at_{0, 0};
    int width_ = 1, height_ = 1;
    bool visible_ = false;
    bool onTop_ = false;
    bool boundingShaped_ = false;
    bool inputShaped_ = false;
    DoubleClick clicks_;
};

}  // namespace x11
