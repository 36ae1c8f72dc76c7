#include "clFly.h"

#include <string>

#include "base/random.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "product.h"
#include "screen_dpi.h"

using forms::Application;

namespace {

const char kSpritePrefix[] = "frmPngFly";

long g_creatures = 0;
long long g_ticks = 0;
long long g_presentations = 0;

// A failure that persists would open a box on every tick, each inside the last.
bool g_presentationBoxOpen = false;

}  // namespace

// Holds the creature while one of its calls runs; the last one out frees a creature whose
// window went meanwhile.
class TFlyForm::StayAlive {
public:
    explicit StayAlive(TFlyForm& fly) : fly_(fly) { ++fly_.FCallDepth; }
    ~StayAlive() {
        if (--fly_.FCallDepth == 0 && fly_.FReleasePending) delete &fly_;
    }
    StayAlive(const StayAlive&) = delete;
    StayAlive& operator=(const StayAlive&) = delete;

private:
    TFlyForm& fly_;
};

long TFlyForm::LiveCount() { return g_creatures; }
long long TFlyForm::Ticks() { return g_ticks; }
long long TFlyForm::Presentations() { return g_presentations; }

bool TFlyForm::HiddenForGood() const { return FShown && !FForm->Visible(); }

// The place of a window that is hidden for good only needs remembering.
void TFlyForm::MoveNow(int left, int top, int width, int height) {
    if (HiddenForGood())
        FForm->NoteBounds(left, top, width, height);
    else
        FForm->SetBounds(left, top, width, height);
}

bool IsSpriteWindow(forms::TComponent* component) {
    return dynamic_cast<forms::TForm*>(component) != nullptr &&
           component->Name().compare(0, sizeof kSpritePrefix - 1, kSpritePrefix) == 0;
}

void ApplyOnTopToWindow(HWND window, bool onTop) {
    SetWindowLongA(window, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetDesktopWindow())));
    // Restacking must not activate the creature: it would take the keyboard from the
    // window the user is typing in, at every start and every creature added.
    SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TFlyForm::TFlyForm() {
    const core::ProductProfile& product = Product();
    core::RandomSource& random = core::ProcessRandom();
    ++g_creatures;
    try {
        if (product.randomizeAtCreate) random.Randomize();
        FFlight = core::MakeBehaviour(product.creature, *this, random);

        FForm = new forms::TForm(Application);
        // Names made in the same millisecond differ only by the random part; draw again on a clash.
        std::string name;
        do {
            name = kSpritePrefix + std::to_string(static_cast<unsigned long>(GetTickCount())) +
                   std::to_string(random.Random(9999));
        } while (FForm->NameTaken(name));
        FForm->SetName(name);
        FForm->SetBorderStyle(forms::BorderStyle::None);
        FForm->SetActivateOnShow(false);
        FForm->OnShow = [this] { DoShow(); };
        FForm->OnDblClick = [this] { DoDblClick(); };
        if (product.mouseMovePauses) FForm->OnMouseMove = [this] { DoMouseMove(); };
        // Whatever frees the window (Close all, a double-click's release, the program's
        // end) frees the creature with it.
        FForm->OnDestroy = [this] { WindowGone(); };

        FFlight->DrawFixedValues();

        FTimer = new forms::TTimer(FForm);
        FTimer->SetEnabled(false);
        FTimer->SetInterval(static_cast<unsigned>(FFlight->CreationTimerInterval()));
        FTimer->OnTimer = [this] { TimerTick(); };

        FForm->Show();
    } catch (...) {
        // A creature that could not be shown is taken apart again, window included.
        if (FForm) {
            FForm->OnDestroy = nullptr;
            delete FForm;
        }
        --g_creatures;
        throw;
    }
}

TFlyForm::~TFlyForm() {
    if (FForm) {
        FForm->OnDestroy = nullptr;
        delete FForm;  // and the timer it owns
    }
    --g_creatures;
}

// The window went: the creature has nothing left to drive, so it goes too, at once or,
// when its window went under a call of its own, as that call returns.
void TFlyForm::WindowGone() {
    FForm = nullptr;
    FTimer = nullptr;
    if (FCallDepth > 0)
        FReleasePending = true;
    else
        delete this;
}

void TFlyForm::DoShow() {
    ShowWindow(Application->Handle(), SW_HIDE);
    HWND handle = FForm->Handle();
    SetWindowLongA(handle, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetDesktopWindow())));
    core::ProcessRandom().Randomize();
    FDpi = PrimaryMonitorDpi();
    POINT centre = ScreenCentreForDpi(FDpi);
    FFlight->FX = centre.x;
    FFlight->FY = centre.y;
    POINT at = ScreenPointForDpi(centre.x, centre.y, FDpi);
    FForm->SetLeft(at.x);
    FForm->SetTop(at.y);
    FFlight->StartFlight(true);
    FAlpha = 255;
    ShowFrame();
}

void TFlyForm::DoDblClick() {
    if (Product().doubleClick == core::DoubleClickAction::RemoveCreature)
        FForm->Release();  // the window goes after this double-click's handling, the creature with it
    else
        FForm->Close();  // not the main form: hidden; timer and window stay
}

void TFlyForm::DoMouseMove() { FFlight->MouseMove(); }

void TFlyForm::SetOnTop(bool onTop) {
    if (FForm) ApplyOnTopToWindow(FForm->Handle(), onTop);
}

void TFlyForm::TimerTick() {
    StayAlive alive(*this);
    ++g_ticks;
    FFlight->TimerTick();
    // A tick that moved the window but presented nothing (a push-back) moves it now.
    if (FMovePending && FForm) {
        FMovePending = false;
        MoveNow(FMoveTo.x, FMoveTo.y, FForm->Width(), FForm->Height());
    }
}

// Once the window is gone (see StayAlive) the flight's last calls reach nothing.
void TFlyForm::SetTimerInterval(int milliseconds) {
    if (FTimer) FTimer->SetInterval(static_cast<unsigned>(milliseconds));
}

void TFlyForm::SetTimerEnabled(bool enabled) {
    if (FTimer) FTimer->SetEnabled(enabled);
}

void TFlyForm::MoveWindow(int left, int top) {
    FMovePending = true;
    FMoveTo = ScreenPointForDpi(left, top, FDpi);
}

void TFlyForm::ShowFrame(const std::string&) { ShowFrame(); }

// The dpi is read with the work area, each tick: a change of the screen's scale takes
// effect from the next move and frame.
core::WorkAreaSize TFlyForm::WorkArea() {
    FDpi = PrimaryMonitorDpi();
    return WorkAreaForDpi(FDpi);
}

// Timers tick inside the box, and the box's loop can free the window.
void TFlyForm::ReportPresentationFailure(const std::string& text) {
    if (g_presentationBoxOpen) return;
    g_presentationBoxOpen = true;
    forms::ShowMessage(text);
    g_presentationBoxOpen = false;
}

// Each frame is prepared once; a presentation hands the prepared bitmap to the window
// system in one call, moving the window with it, and only when something changed.
void TFlyForm::ShowFrame() {
    StayAlive alive(*this);
    if (!FForm) return;
    HWND handle = FForm->Handle();
    LONG style = GetWindowLongA(handle, GWL_EXSTYLE);
    if (!(style & WS_EX_LAYERED)) {
        SetLastError(0);
        if (SetWindowLongA(handle, GWL_EXSTYLE, style | WS_EX_LAYERED) == 0 && GetLastError() != 0) {
            ReportPresentationFailure(forms::SysErrorMessage(GetLastError()));
            if (!FForm) return;
        }
    }

    const PreparedFrame& frame = PreparedFrameForDpi(FFlight->FFrameName, FDpi);
    POINT destination = FMovePending ? FMoveTo : POINT{FForm->Left(), FForm->Top()};
    FMovePending = false;

    // A hidden window never shows again, and the same picture at the same place is
    // already on the screen: only the window's place follows.
    bool unchanged = &frame == FShown && destination.x == FShownAt.x && destination.y == FShownAt.y;
    if (HiddenForGood() || unchanged) {
        MoveNow(destination.x, destination.y, frame.width, frame.height);
        return;
    }

    POINT source{0, 0};
    SIZE size{frame.width, frame.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, FAlpha, AC_SRC_ALPHA};
    ++g_presentations;
    if (!UpdateLayeredWindow(handle, nullptr, &destination, &size, frame.dc.Handle(), &source, 0, &blend,
                             ULW_ALPHA)) {
        FForm->SetBounds(destination.x, destination.y, frame.width, frame.height);
        // The product's own words for a failed presentation, kept on purpose: users'
        // reports and scripts look for them.
        ReportPresentationFailure("No!!!!!");
        return;
    }
    FForm->NoteBounds(destination.x, destination.y, frame.width, frame.height);
    FShown = &frame;
    FShownAt = destination;
}
