#include "creature.h"

namespace units {

namespace {

long g_creatures = 0;
long long g_ticks = 0;
long long g_presentations = 0;

bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

long Creature::LiveCount() { return g_creatures; }
long long Creature::AllTicks() { return g_ticks; }
long long Creature::AllPresentations() { return g_presentations; }

SpriteWindow* Creature::Add(CreaturePlatform& platform, const core::ProductProfile& profile,
                            core::RandomSource& random, bool onTop) {
    std::unique_ptr<Creature> owned(new Creature(platform, profile, random));
    Creature& creature = *owned;
    // The platform names the window here (on Windows with a draw of its own).
    SpriteWindow& window = platform.NewSpriteWindow(std::move(owned));
    creature.window_ = &window;
    // A box the show opens runs the message loop, and Close all from there frees the
    // window with this creature.
    bool alive = true;
    creature.alive_ = &alive;
    try {
        creature.flight_->DrawFixedValues();
        window.Timer().SetEnabled(false);
        window.Timer().SetInterval(creature.flight_->CreationTimerInterval());
        window.Show();
    } catch (...) {
        if (alive) {
            creature.alive_ = nullptr;
            window.Free();
        }
        throw;
    }
    if (!alive) return nullptr;
    creature.alive_ = nullptr;
    window.SetOnTop(onTop);
    return &window;
}

Creature::Creature(CreaturePlatform& platform, const core::ProductProfile& profile, core::RandomSource& random)
    : platform_(platform), profile_(profile), random_(random) {
    if (profile.randomizeAtCreate) random.Randomize();
    flight_ = core::MakeBehaviour(profile.creature, *this, random);
    ++g_creatures;
}

Creature::~Creature() {
    if (alive_) *alive_ = false;
    --g_creatures;
}

void Creature::OnShow() {
    random_.Randomize();
    const Point start = platform_.StartPoint();
    flight_->FX = start.x;
    flight_->FY = start.y;
    at_ = start;
    flight_->StartFlight(true);
    ShowFrame(flight_->FFrameName);
}

void Creature::OnDoubleClick() {
    if (profile_.doubleClick == core::DoubleClickAction::RemoveCreature)
        window_->Release();  // after this double-click's handling is over
    else
        window_->Hide();  // the timer and the window stay
}

void Creature::OnMouseMove() {
    if (!profile_.mouseMovePauses) return;
    ticksAtMouseMove_ = ticks_;
    presentationsAtMouseMove_ = presentations_;
    flight_->MouseMove();
}

void Creature::OnTimer() {
    ++ticks_;
    ++g_ticks;
    flight_->TimerTick();
    // A tick that moved the window but presented nothing (a push-back) moves it now.
    if (movePending_) {
        movePending_ = false;
        MoveNow(moveTo_);
    }
}

void Creature::SetTimerInterval(int milliseconds) { window_->Timer().SetInterval(milliseconds); }

void Creature::SetTimerEnabled(bool enabled) { window_->Timer().SetEnabled(enabled); }

void Creature::MoveWindow(int left, int top) {
    movePending_ = true;
    moveTo_ = {left, top};
}

core::WorkAreaSize Creature::WorkArea() { return platform_.WorkArea(); }

bool Creature::HiddenForGood() const { return shown_ && !window_->Visible(); }

// The place of a window that is hidden for good only needs remembering.
void Creature::MoveNow(Point at) {
    if (at == at_) return;
    at_ = at;
    if (!HiddenForGood()) window_->Move(at);
}

// Each frame is prepared once; a presentation hands the prepared picture to the window,
// moving the window with it, and only when something changed.
void Creature::ShowFrame(const std::string& frameName) {
    const Picture& picture = platform_.PictureNamed(frameName);
    const Point destination = movePending_ ? moveTo_ : at_;
    movePending_ = false;

    // A hidden window never shows again, and the same picture at the same place is
    // already on the screen: only the window's place follows.
    const bool unchanged = &picture == shown_ && destination == shownAt_;
    if (HiddenForGood() || unchanged) {
        MoveNow(destination);
        return;
    }
    ++presentations_;
    ++g_presentations;
    at_ = destination;
    if (!window_->Present(picture, destination)) return;
    shown_ = &picture;
    shownAt_ = destination;
}

}  // namespace units
