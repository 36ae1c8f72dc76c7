#pragma once
#include <windows.h>

#include <memory>

#include "flight/behaviour.h"
#include "forms/form.h"
#include "forms/timer.h"
#include "frame_store.h"

// One creature: a sprite window, its timer and its flight. Not itself a window.
class TFlyForm : public core::FlightHost {
public:
    TFlyForm();
    ~TFlyForm() override;

    void DoShow();
    void DoDblClick();
    void DoMouseMove();
    void SetOnTop(bool onTop);
    void TimerTick();
    void ShowFrame();

    forms::TForm* Form() const { return FForm; }
    core::Behaviour& Flight() { return *FFlight; }

    // FlightHost
    void SetTimerInterval(int milliseconds) override;
    void SetTimerEnabled(bool enabled) override;
    void MoveWindow(int left, int top) override;
    void ShowFrame(const std::string& frameName) override;
    core::WorkAreaSize WorkArea() override;

    // How many creature objects exist (the soak tests compare it before and after).
    static long LiveCount();
    // Ticks run and pictures handed to the window system since the start, all creatures.
    static long long Ticks();
    static long long Presentations();

private:
    class StayAlive;

    void WindowGone();
    // Hidden by a double-click: nothing shows it again, so nothing needs to reach it.
    bool HiddenForGood() const;
    void MoveNow(int left, int top, int width, int height);
    void ReportPresentationFailure(const std::string& text);

    forms::TForm* FForm = nullptr;
    forms::TTimer* FTimer = nullptr;
    BYTE FAlpha = 0;
    // The primary monitor's dpi as last read: the flight's 96-dpi pixels times dpi / 96
    // are the screen's.
    int FDpi = 96;
    std::unique_ptr<core::Behaviour> FFlight;  // FX, FY, FFrame, FFrameName and the flight fields

    // A tick can open a message box, whose loop can run Close all or a double-click's
    // release: the window then goes at once, the creature when its calls have returned.
    int FCallDepth = 0;
    bool FReleasePending = false;

    // The frame last handed to the window system and where, and a move that the next
    // presentation makes together with its picture.
    const PreparedFrame* FShown = nullptr;
    POINT FShownAt{};
    bool FMovePending = false;
    POINT FMoveTo{};
};

// Applies the on-top rule to one sprite window.
void ApplyOnTopToWindow(HWND window, bool onTop);

// True for the application's components that are sprite windows.
bool IsSpriteWindow(forms::TComponent* component);
