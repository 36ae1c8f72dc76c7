/*
 * Drives one creature window for the literal benchmark. The flight behaviour decides position and
 * frame, and the creature carries out its requests through a borderless form and a timer. Each
 * presentation makes the form layered, loads the named PNG resource into the work pair and
 * converts it into the work bitmap. It then passes the bitmap to UpdateLayeredWindow through a
 * screen DC and a memory DC taken for that call alone.
 */
#include "literal_creature.h"

#include "base/random.h"
#include "forms/application.h"
#include "forms/dialogs.h"

namespace {
// Counts across every creature of the process. It is incremented before the update call, so failed
// updates are counted too.
long long g_presentations = 0;
}

long long LiteralCreature::Presentations() { return g_presentations; }

LiteralCreature::LiteralCreature(const core::ProductProfile& profile, WorkPair* shared, bool onTop)
    : form_(new forms::TForm(forms::Application)),
      own_(shared ? nullptr : std::make_unique<WorkPair>()),
      work_(shared ? *shared : *own_) {
    core::RandomSource& random = core::ProcessRandom();
    if (profile.randomizeAtCreate) random.Randomize();
    flight_ = core::MakeBehaviour(profile.creature, *this, random);
    form_->SetBorderStyle(forms::BorderStyle::None);
    form_->SetActivateOnShow(false);
    // OnShow is set before Show below, so the first showing runs DoShow, which positions the form
    // and starts the flight.
    form_->OnShow = [this] { DoShow(); };
    flight_->DrawFixedValues();
    timer_ = new forms::TTimer(form_);
    timer_->SetEnabled(false);
    timer_->SetInterval(static_cast<unsigned>(flight_->CreationTimerInterval()));
    timer_->OnTimer = [this] { flight_->TimerTick(); };
    form_->Show();
    SetWindowPos(form_->Handle(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void LiteralCreature::DoShow() {
    ShowWindow(forms::Application->Handle(), SW_HIDE);
    SetWindowLongA(form_->Handle(), GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetDesktopWindow())));
    core::ProcessRandom().Randomize();
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The flight starts at the screen centre. For example, 1920 by 1080 puts FX, FY and the form
    // at 960, 540.
    flight_->FX = screenWidth / 2;
    flight_->FY = screenHeight / 2;
    form_->SetLeft(screenWidth / 2);
    form_->SetTop(screenHeight / 2);
    flight_->StartFlight(true);
    ShowFrame();
}

void LiteralCreature::SetTimerInterval(int milliseconds) { timer_->SetInterval(static_cast<unsigned>(milliseconds)); }

void LiteralCreature::SetTimerEnabled(bool enabled) { timer_->SetEnabled(enabled); }

void LiteralCreature::MoveWindow(int left, int top) { form_->SetBounds(left, top, form_->Width(), form_->Height()); }

void LiteralCreature::ShowFrame(const std::string&) { ShowFrame(); }

core::WorkAreaSize LiteralCreature::WorkArea() {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return {r.right - r.left, r.bottom - r.top};
}

void LiteralCreature::ShowFrame() {
    HWND handle = form_->Handle();
    LONG style = GetWindowLongA(handle, GWL_EXSTYLE);
    // SetWindowLongA returns the previous style, which can legitimately be 0. Only a 0 together
    // with a nonzero last error counts as a failure, which is why the error is cleared first.
    SetLastError(0);
    if (SetWindowLongA(handle, GWL_EXSTYLE, style | WS_EX_LAYERED) == 0 && GetLastError() != 0)
        forms::ShowMessage(forms::SysErrorMessage(GetLastError()));

    // The frame is reloaded and reconverted on every call, even when it has not changed. With a
    // shared pair, each creature overwrites the same bitmap before its own update.
    work_.png.LoadFromResourceName(forms::Application->Instance(), flight_->FFrameName);
    work_.bitmap.Assign(core::ConvertFrame(work_.png.Image()));

    POINT destination{form_->Left(), form_->Top()};
    POINT source{0, 0};
    SIZE size{work_.png.Width(), work_.png.Height()};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The form is resized to the PNG's dimensions so the window matches the size handed to the
    // update.
    form_->SetBounds(form_->Left(), form_->Top(), work_.png.Width(), work_.png.Height());

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is selected into the memory DC only for the call, and the old object is restored
    // before DeleteDC.
    HGDIOBJ old = SelectObject(memory, work_.bitmap.Handle());
    ++g_presentations;
    BOOL shown = UpdateLayeredWindow(handle, screen, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!shown) forms::ShowMessage("No!!!!!");
}
