#pragma once
#include <windows.h>

#include <memory>

#include "flight/behaviour.h"
#include "frame_store.h"
#include "forms/bitmap.h"
#include "forms/form.h"
#include "forms/png_object.h"
#include "forms/timer.h"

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
    void WindowGone();
    // Hidden by a double-click: nothing shows it again, so nothing needs to reach it.
    bool HiddenForGood() const;
    void MoveNow(int left, int top, int width, int height);
    void ReportPresentationFailure(const std::string& text);
    void ShowFrameLiterally();
    void ShowFrameCached();

    forms::TForm* FForm = nullptr;
    forms::TTimer* FTimer = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    HDC FScreenDC = nullptr;
    HDC FMemDC = nullptr;
    BYTE FAlpha = 0;
    std::unique_ptr<core::Behaviour> FFlight;  // FX, FY, FFrame, FFrameName and the flight fields
    // The literal presentation's work bitmap and PNG object: the creature's own pair, or
    // none when the program shares one.
    forms::TBitmap* FBitmap = nullptr;
    forms::TPNGObject* FPng = nullptr;

    // The cached presentation: the frame last handed over and where, and a move that the
    // next presentation makes together with its picture.
    const PreparedFrame* FShown = nullptr;
    POINT FShownAt{};
    bool FMovePending = false;
    POINT FMoveTo{};
};

// Applies the on-top rule to one sprite window.
void ApplyOnTopToWindow(HWND window, bool onTop);

// True for the application's components that are sprite windows.
bool IsSpriteWindow(forms::TComponent* component);

// The shared work bitmap and PNG object of a program whose creatures share one pair.
void InitSharedPresentation();
void FreeSharedPresentation();
