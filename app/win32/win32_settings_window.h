#pragma once
#include <windows.h>

#include <memory>

#include "base/profile.h"
#include "forms/form.h"
#include "forms/gdi.h"
#include "settings/settings.h"
#include "settings_window_rules.h"

// The controls of the settings window, built on a form's own window (the control
// window's), and their event handlers. The form's messages for them come through the
// named handlers below.
class SettingsWindow {
public:
    // owner: what OK asks of the program it belongs to (the on-top choice for every creature).
    SettingsWindow(forms::TForm& form, units::SettingsWindowOwner& owner, const core::ProductProfile& profile);
    ~SettingsWindow();

    // Window style and placement: single border, no system menu, fixed position.
    void CreateParams(DWORD& style, DWORD& exStyle, RECT& bounds) const;
    // Builds the controls once the window exists.
    void Create(HWND window);
    // WM_DPICHANGED: the layout is laid out, its fonts and icons made again for the new
    // dpi, and the window takes the rectangle the system suggests.
    void DpiChanged(int dpi, const RECT& suggested);

    core::SettingsControls Get() const;
    void Set(const core::SettingsControls& settings);

    // The program's tray icon, at the size the taskbar (on the primary monitor) asks for.
    HICON TrayIcon() const;

    void FormShow();
    void FormHide();
    void TimerLikeTimer();
    void bOKClick();
    void lbHomePageClick();
    // Zorvane's bLikeIt and Quellum's bLike: the page is the profile's.
    void bLikeClick();

    // The identifier of the button that Enter presses (OK), 0 before the controls exist.
    int DefaultButtonId() const;
    // WM_ACTIVATE: coming back from another window, the keyboard returns to the control it
    // left. True when it moved the focus.
    bool Activated(WPARAM state);
    // Keyboard navigation while visible: Enter presses OK, Tab moves, Escape does nothing.
    bool IsDialogKeyMessage(MSG& msg);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
