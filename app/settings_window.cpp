/*
 * Holds the settings window's values, its icon and its fixed placement, and answers the control
 * form's calls for style, values, icon and dialog keys. Values start at the product's defaults and
 * are replaced only through Set.
 */
#include "settings_window.h"

#include "forms/application.h"
#include "main.h"

// First cut: the window's frame and the settings' values without their controls yet.
struct SettingsWindow::Impl {
    TfrmMain& form;
    const core::ProductProfile& profile;
    core::SettingsControls values;
    // Owned here: loaded on the first Icon call and destroyed with the window.
    HICON icon = nullptr;
};

SettingsWindow::SettingsWindow(TfrmMain& form, const core::ProductProfile& profile)
    : impl_(new Impl{form, profile, core::DefaultSettings(profile)}) {}

SettingsWindow::~SettingsWindow() {
    if (impl_->icon) DestroyIcon(impl_->icon);
    delete impl_;
}

// The client size, 280 by 169 for flies or 427 by 186 for butterflies, is grown by
// AdjustWindowRectEx to the outer size with caption, then placed at the fixed left and top.
void SettingsWindow::CreateParams(DWORD& style, DWORD& exStyle, RECT& bounds) const {
    style = WS_POPUP | WS_CAPTION;
    exStyle = WS_EX_CONTROLPARENT;
    bool butterflies = impl_->profile.creature == core::CreatureKind::Butterfly;
    RECT r{0, 0, butterflies ? 427 : 280, butterflies ? 186 : 169};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    int left = butterflies ? 616 : 527, top = butterflies ? 460 : 339;
    bounds = {left, top, left + (r.right - r.left), top + (r.bottom - r.top)};
}

void SettingsWindow::Create(HWND) {}

core::SettingsControls SettingsWindow::Get() const { return impl_->values; }

void SettingsWindow::Set(const core::SettingsControls& settings) { impl_->values = settings; }

// Loaded lazily inside a const method through the Impl pointer; a failed load leaves it null, so
// the next call tries again.
HICON SettingsWindow::Icon() const {
    if (!impl_->icon)
        impl_->icon = static_cast<HICON>(
            LoadImageW(forms::Application->Instance(), L"TRAY", IMAGE_ICON, 16, 16, 0));
    return impl_->icon;
}

void SettingsWindow::FormShow() { SetFocus(impl_->form.Handle()); }
void SettingsWindow::FormHide() {}
void SettingsWindow::TimerLikeTimer() {}

void SettingsWindow::bOKClick() {
    impl_->form.ApplyOnTop(impl_->values.onTop);
    impl_->form.Hide();
}

void SettingsWindow::lbHomePageClick() {}
void SettingsWindow::bLikeItClick() {}
void SettingsWindow::bLikeClick() {}

bool SettingsWindow::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool SettingsWindow::IsDialogKeyMessage(MSG& msg) { return IsDialogMessageW(impl_->form.Handle(), &msg) != 0; }
