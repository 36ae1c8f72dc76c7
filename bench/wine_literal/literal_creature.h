#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "flight/behaviour.h"
#include "forms/form.h"
#include "forms/png_object.h"
#include "forms/timer.h"
#include "work_bitmap.h"

// A PNG object and a work bitmap: what one literal presentation decodes into and converts into.
struct WorkPair {
    forms::TPNGObject png;
    WorkBitmap bitmap;
};

// A creature of the benchmark's reference: the program's flight model in a sprite window of
// its own, started as the programs start theirs, and presented the literal way: every
// presentation loads the frame's PNG, converts it into the work bitmap and hands that over
// through a screen and a memory DC taken and given back for the call.
class LiteralCreature : public core::FlightHost {
public:
    // shared: the work pair of every creature (Quellum's way), or null for one of its own
    // (Zorvane's way).
    LiteralCreature(const core::ProductProfile& profile, WorkPair* shared, bool onTop);

    static long long Presentations();

    // FlightHost
    void SetTimerInterval(int milliseconds) override;
    void SetTimerEnabled(bool enabled) override;
    void MoveWindow(int left, int top) override;
    void ShowFrame(const std::string& frameName) override;
    core::WorkAreaSize WorkArea() override;

private:
    void DoShow();
    void ShowFrame();

    forms::TForm* form_;  // owned by the application object, which also frees the timer
    forms::TTimer* timer_ = nullptr;
    std::unique_ptr<WorkPair> own_;
    WorkPair& work_;
    std::unique_ptr<core::Behaviour> flight_;
};
