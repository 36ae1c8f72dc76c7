#pragma once

// The settings window's own rules, the same on every platform: the like button's bob in
// Zorvane while the window is shown, and OK.
namespace units {

// The like button's bob: every half second while the window is shown the button moves
// by its tag, which flips each time. With tag 1 and top 58 it goes 57, 58, 57, ...;
// hiding stops it where it is, and the next showing goes on from there.
class LikeBob {
public:
    static constexpr int kIntervalMs = 500;
    // The button's new top, from its top now.
    int Step(int top) {
        const int t = tag_;
        tag_ = -t;
        return top - t;
    }

private:
    int tag_ = 1;
};

// What OK does to the program: every creature on top, or none.
class SettingsWindowOwner {
public:
    virtual void ApplyOnTop(bool onTop) = 0;

protected:
    ~SettingsWindowOwner() = default;
};

// What the rules need of a window system's settings window.
class SettingsWindowView {
public:
    virtual int LikeTop() const = 0;
    virtual void SetLikeTop(int top) = 0;
    // A timer every LikeBob::kIntervalMs that calls BobTick, or none.
    virtual void SetBobTimer(bool running) = 0;
    virtual bool OnTopChecked() const = 0;
    virtual void HideWindow() = 0;

protected:
    ~SettingsWindowView() = default;
};

class SettingsWindowRules {
public:
    // bobs: the window has the picture whose like button bobs (Zorvane).
    SettingsWindowRules(bool bobs, SettingsWindowView& view, SettingsWindowOwner& owner)
        : bobs_(bobs), view_(view), owner_(owner) {}

    // The window became visible (not: was brought to the front while visible).
    void Shown();
    void Hidden();
    void BobTick();
    // OK: the on-top choice applies to every creature, then the window hides. Nothing is
    // saved here; the settings are saved when the program ends.
    void OkPressed();

private:
    const bool bobs_;
    SettingsWindowView& view_;
    SettingsWindowOwner& owner_;
    LikeBob bob_;
};

}  // namespace units
