#include "clFly.h"

#include <string>

#include "base/random.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "win32_frame_store.h"

using forms::Application;

namespace {

const char kSpritePrefix[] = "frmPngFly";

// A failure that persists would open a box on every tick, each inside the last.
bool g_presentationBoxOpen = false;

// Timers tick inside the box, and the box's loop can free the window.
void ReportPresentationFailure(const std::string& text) {
    if (g_presentationBoxOpen) return;
    g_presentationBoxOpen = true;
    forms::ShowMessage(text);
    g_presentationBoxOpen = false;
}

// Names made in the same millisecond differ only by the random part; draw again on a clash.
std::string FreshSpriteName(const forms::TForm& form) {
    std::string name;
    do {
        name = kSpritePrefix + std::to_string(static_cast<unsigned long>(GetTickCount())) +
               std::to_string(core::ProcessRandom().Random(9999));
    } while (form.NameTaken(name));
    return name;
}

void OwnByDesktop(HWND window) {
    SetWindowLongA(window, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetDesktopWindow())));
}

// A window becomes layered on its first presentation. False when the window system
// refused; the error code is then set.
bool MakeLayered(HWND window) {
    LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    if (style & WS_EX_LAYERED) return true;
    SetLastError(0);
    return !(SetWindowLongA(window, GWL_EXSTYLE, style | WS_EX_LAYERED) == 0 && GetLastError() != 0);
}

// The prepared bitmap handed to the window system in one call, which moves the window too.
bool UpdateLayered(HWND window, const PreparedFrame& frame, units::Point at) {
    POINT destination{at.x, at.y};
    POINT source{0, 0};
    SIZE size{frame.width, frame.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, nullptr, &destination, &size, frame.dc.Handle(), &source, 0, &blend,
                               ULW_ALPHA) != 0;
}

}  // namespace

void ApplyOnTopToWindow(HWND window, bool onTop) {
    OwnByDesktop(window);
    // Restacking must not activate the creature: it would take the keyboard from the
    // window the user is typing in, at every start and every creature added.
    SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool IsSpriteWindow(forms::TComponent* component) {
    return dynamic_cast<forms::TForm*>(component) != nullptr &&
           component->Name().compare(0, sizeof kSpritePrefix - 1, kSpritePrefix) == 0;
}

// The sprite window: a plain form that knows whose it is.
class TFlyForm::SpriteForm final : public forms::TForm {
public:
    explicit SpriteForm(TFlyForm& fly) : forms::TForm(Application), fly_(fly) {}
    TFlyForm& Fly() const { return fly_; }

private:
    TFlyForm& fly_;
};

// Holds the object while one of the creature's events runs; the last one out frees it
// when its window went meanwhile.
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

template <typename Event>
void TFlyForm::Deliver(Event event) {
    StayAlive alive(*this);
    event(*FCreature);
}

TFlyForm* TFlyForm::OfComponent(forms::TComponent* component) {
    auto* form = dynamic_cast<SpriteForm*>(component);
    return form ? &form->Fly() : nullptr;
}

TFlyForm::TFlyForm(std::unique_ptr<units::SpriteEvents> creature, bool wantsMouseMoves, const ScreenPlaces& screen)
    : FCreature(std::move(creature)), FScreen(screen) {
    auto* form = new SpriteForm(*this);
    FForm = form;
    try {
        form->SetName(FreshSpriteName(*form));
        form->SetBorderStyle(forms::BorderStyle::None);
        form->SetActivateOnShow(false);
        form->OnShow = [this] { DoShow(); };
        form->OnDblClick = [this] { Deliver([](units::SpriteEvents& c) { c.OnDoubleClick(); }); };
        if (wantsMouseMoves) form->OnMouseMove = [this] { Deliver([](units::SpriteEvents& c) { c.OnMouseMove(); }); };
        form->OnDestroy = [this] { WindowGone(); };

        FTimer = new forms::TTimer(form);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = [this] { Deliver([](units::SpriteEvents& c) { c.OnTimer(); }); };
    } catch (...) {
        form->OnDestroy = nullptr;
        delete form;
        throw;
    }
}

TFlyForm::~TFlyForm() {
    if (FForm) {
        FForm->OnDestroy = nullptr;
        delete FForm;  // and the timer it owns, before the creature goes
    }
}

// The window went: nothing is left to drive, so this object goes too, with its creature,
// at once or, when the window went under one of the creature's events, as that returns.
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
    OwnByDesktop(FForm->Handle());
    Deliver([](units::SpriteEvents& c) { c.OnShow(); });
}

// A box the first show opens runs the message loop: this object and its form stay until
// the show is over, even when Close all frees them meanwhile.
void TFlyForm::Show() {
    StayAlive alive(*this);
    if (FForm) FForm->Show();
}

bool TFlyForm::Present(const units::Picture& picture, units::Point place) {
    if (!FForm) return false;
    const units::Point at = FScreen.OnScreen(place);
    const auto& frame = static_cast<const PreparedFrame&>(picture);
    if (!MakeLayered(FForm->Handle())) {
        ReportPresentationFailure(forms::SysErrorMessage(GetLastError()));
        if (!FForm) return false;
    }
    if (!UpdateLayered(FForm->Handle(), frame, at)) {
        FForm->SetBounds(at.x, at.y, frame.width, frame.height);
        // The product's own words for a failed presentation, kept on purpose: users'
        // reports and scripts look for them.
        ReportPresentationFailure("No!!!!!");
        return false;
    }
    FForm->NoteBounds(at.x, at.y, frame.width, frame.height);
    return true;
}

void TFlyForm::Move(units::Point place) {
    const units::Point at = FScreen.OnScreen(place);
    if (FForm) FForm->SetBounds(at.x, at.y, FForm->Width(), FForm->Height());
}

// Not the main form: hidden; the timer and the window stay.
void TFlyForm::Hide() {
    if (FForm) FForm->Close();
}

bool TFlyForm::Visible() const { return FForm && FForm->Visible(); }

void TFlyForm::SetOnTop(bool onTop) {
    if (FForm) ApplyOnTopToWindow(FForm->Handle(), onTop);
}

void TFlyForm::Release() {
    if (FForm) FForm->Release();
}

// Under one of the creature's events (a box open inside a tick or the first show), the
// form's own code is still on the stack: the window only hides and stops, and goes with
// this object when the event returns.
void TFlyForm::Free() {
    if (!FForm) return;
    if (FCallDepth == 0) {
        delete FForm;  // WindowGone frees this object
        return;
    }
    if (FTimer) FTimer->SetEnabled(false);
    FForm->Hide();
    FReleasePending = true;
}

void TFlyForm::Ticker::SetInterval(int milliseconds) {
    if (fly_.FTimer) fly_.FTimer->SetInterval(static_cast<unsigned>(milliseconds));
}

void TFlyForm::Ticker::SetEnabled(bool enabled) {
    if (fly_.FTimer) fly_.FTimer->SetEnabled(enabled);
}
