#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "forms/form.h"
#include "forms/timer.h"
#include "sprite.h"

// Where a place of the creatures' 96-dpi pixels lies on the screen.
class ScreenPlaces {
public:
    virtual units::Point OnScreen(units::Point at) const = 0;

protected:
    ~ScreenPlaces() = default;
};

// The Windows side of one creature: its sprite window (a borderless form of the
// application), the window's timer, and the shared creature (units/creature) that
// drives them. Not itself a window; the form owns it, so whatever frees the form
// (Close all, a double-click's release, the program's end) frees it and its creature.
class TFlyForm final : public units::SpriteWindow {
public:
    // The form, named with the sprite prefix (a fresh name drawn from the generator),
    // with its timer stopped. It is not shown yet. Its places go to the screen by screen.
    TFlyForm(std::unique_ptr<units::SpriteEvents> creature, bool wantsMouseMoves, const ScreenPlaces& screen);
    ~TFlyForm();
    TFlyForm(const TFlyForm&) = delete;
    TFlyForm& operator=(const TFlyForm&) = delete;

    // The sprite window's TFlyForm, or null for any other component.
    static TFlyForm* OfComponent(forms::TComponent* component);

    // Null once the window went (the creature's calls still running then reach nothing).
    forms::TForm* Form() const { return FForm; }
    units::SpriteEvents& Creature() { return *FCreature; }

    // units::SpriteWindow. Places come in the creatures' 96-dpi pixels and go to the
    // screen scaled.
    void Show() override;
    bool Present(const units::Picture& picture, units::Point at) override;
    void Move(units::Point at) override;
    void Hide() override;
    bool Visible() const override;
    void SetOnTop(bool onTop) override;
    void Release() override;
    void Free() override;
    units::TickTimer& Timer() override { return FTicker; }

private:
    class SpriteForm;
    class StayAlive;

    // The timer as the creature sees it.
    class Ticker final : public units::TickTimer {
    public:
        explicit Ticker(TFlyForm& fly) : fly_(fly) {}
        void SetInterval(int milliseconds) override;
        void SetEnabled(bool enabled) override;

    private:
        TFlyForm& fly_;
    };

    void WindowGone();
    void DoShow();
    // Gives the creature an event, holding this object until the event is over.
    template <typename Event>
    void Deliver(Event event);

    std::unique_ptr<units::SpriteEvents> FCreature;
    const ScreenPlaces& FScreen;
    forms::TForm* FForm = nullptr;
    forms::TTimer* FTimer = nullptr;
    Ticker FTicker{*this};

    // A tick can open a message box, whose loop can run Close all or a double-click's
    // release: the window then goes at once, this object and its creature when the
    // creature's calls have returned.
    int FCallDepth = 0;
    bool FReleasePending = false;
};

// Applies the on-top rule to one sprite window.
void ApplyOnTopToWindow(HWND window, bool onTop);

// True for the application's components that are sprite windows.
bool IsSpriteWindow(forms::TComponent* component);
