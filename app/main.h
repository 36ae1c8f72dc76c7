#pragma once
#include <windows.h>

#include <memory>

#include "forms/form.h"
#include "forms/menu.h"
#include "forms/timer.h"
#include "settings/settings.h"

class SettingsWindow;

// The control window: hidden at start, owner of the tray icon and the popup menu, and
// itself the settings window.
class TfrmMain : public forms::TForm {
public:
    explicit TfrmMain(forms::TComponent* owner);
    ~TfrmMain() override;

    // Start-up: stored settings into the controls, tray icon, then the creatures.
    void LoadSettings();
    void SaveSettings();
    void AddStartFlies();
    void ApplyOnTop(bool onTop);

    // The settings as the window's three controls hold them now.
    core::SettingsControls Settings() const;
    void SetSettings(const core::SettingsControls& settings);

    // Shows the settings window, or only brings it to the front when already visible.
    void ShowSettings();

    // Tray icon operations: 1 adds, 2 deletes.
    void TrayIcon(DWORD operation, HICON icon);

    // Popup-menu commands.
    void Settings1Click();
    void pmiAddClick();
    void Add5flies1Click();
    void Closeallflies1Click();
    void pmiAboutClick();
    void pmiExitClick();

    void FormCloseQuery(bool& canClose);

    forms::TPopupMenu* PopupMenu() const { return popupMenu_; }
    SettingsWindow& Window() { return *window_; }

    bool IsDialogKeyMessage(MSG& msg) override;

protected:
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void WMTrayNotify(LPARAM event);
    void WMCloseRequest();
    void BuildPopupMenu();
    void AddCreature(bool onTop);
    // Saves; when that fails the error is shown and the tray icon comes back, so the
    // user keeps a way to control and end the program. Answers whether it saved.
    bool SaveOrRestoreTray();

    std::unique_ptr<SettingsWindow> window_;
    forms::TPopupMenu* popupMenu_ = nullptr;
    HICON trayIcon_ = nullptr;
    bool trayAdded_ = false;
};

// Frees every sprite window; never the control window.
void CloseAllFlies();

extern TfrmMain* frmMain;
