#pragma once
#include <memory>

#include "base/profile.h"
#include "base/random.h"
#include "flight/behaviour.h"
#include "sprite.h"

namespace units {

// One creature: joins a flight model to its window, its timer and the presentation of
// its frames. Its window owns it.
class Creature final : public SpriteEvents, private core::FlightHost {
public:
    // Makes a creature with its window and timer, shows it at the start point with its
    // first frame (its first flight segment started) and puts it on top or among the
    // other windows. Answers its window. When the show fails the window goes again and
    // the error passes on.
    static SpriteWindow& Add(CreaturePlatform& platform, const core::ProductProfile& profile,
                             core::RandomSource& random, bool onTop);

    ~Creature() override;

    core::Behaviour& Flight() { return *flight_; }
    // Presents the frame the flight names now (its FFrameName), as a flight step does.
    void ShowFrame() { ShowFrame(flight_->FFrameName); }

    // This creature's ticks and pictures handed to its window, and both as they stood
    // at its last mouse move (the pause under the mouse is seen through them).
    long long Ticks() const { return ticks_; }
    long long Presentations() const { return presentations_; }
    long long TicksAtMouseMove() const { return ticksAtMouseMove_; }
    long long PresentationsAtMouseMove() const { return presentationsAtMouseMove_; }

    // All creatures of the process.
    static long LiveCount();
    static long long AllTicks();
    static long long AllPresentations();

    // SpriteEvents
    void OnShow() override;
    void OnDoubleClick() override;
    void OnMouseMove() override;
    void OnTimer() override;

private:
    Creature(CreaturePlatform& platform, const core::ProductProfile& profile, core::RandomSource& random);

    // FlightHost
    void SetTimerInterval(int milliseconds) override;
    void SetTimerEnabled(bool enabled) override;
    void MoveWindow(int left, int top) override;
    void ShowFrame(const std::string& frameName) override;
    core::WorkAreaSize WorkArea() override;

    // Hidden by a double-click: nothing shows it again, so nothing needs to reach it.
    bool HiddenForGood() const;
    void MoveNow(Point at);

    CreaturePlatform& platform_;
    const core::ProductProfile& profile_;
    core::RandomSource& random_;
    SpriteWindow* window_ = nullptr;
    std::unique_ptr<core::Behaviour> flight_;  // FX, FY, FFrame, FFrameName and the flight fields

    Point at_{};  // the window's place
    // The picture last handed over and where, and a move that the next presentation
    // makes together with its picture.
    const Picture* shown_ = nullptr;
    Point shownAt_{};
    bool movePending_ = false;
    Point moveTo_{};

    long long ticks_ = 0;
    long long presentations_ = 0;
    long long ticksAtMouseMove_ = -1;
    long long presentationsAtMouseMove_ = -1;
};

}  // namespace units
