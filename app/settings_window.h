#pragma once
#include <windows.h>

#include "base/profile.h"
#include "settings/settings.h"

class TfrmMain;

// The controls of the settings window, built on the control window's own handle, and
// their event handlers.
class SettingsWindow {
public:
    SettingsWindow(TfrmMain& form, const core::ProductProfile& profile);
    ~SettingsWindow();

    // Window style and placement: single border, no system menu, fixed position.
    void CreateParams(DWORD& style, DWORD& exStyle, RECT& bounds) const;
    // Builds the controls once the window exists.
    void Create(HWND window);

    core::SettingsControls Get() const;
    void Set(const core::SettingsControls& settings);

    // The 16 x 16 icon of the window, also the tray icon.
    HICON Icon() const;

    void FormShow();
    void FormHide();
    void TimerLikeTimer();
    void bOKClick();
    void lbHomePageClick();
    void bLikeItClick();
    void bLikeClick();

    // The control window's messages pass here first; true when handled (result set).
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Keyboard navigation while visible: Enter presses OK, Tab moves, Escape does nothing.
    bool IsDialogKeyMessage(MSG& msg);

private:
    struct Impl;
    Impl* impl_;
};
