#pragma once
// app/win32: the Windows program: the control window (main), its settings window and
// the program body. Includes everything below it: core/, units/, platform/win32.
#include <windows.h>

#include <memory>

#include "control_sequence.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "forms/tray_icon.h"
#include "settings/settings.h"
#include "tray_menu.h"
#include "win32_settings_window.h"

// The control window: hidden at start, owner of the tray icon and the popup menu, and
// itself the settings window. Other programs find it by its class name, TfrmMain (the
// installer's close request does).
class TfrmMain : public forms::TForm, public units::SettingsWindowOwner {
public:
    explicit TfrmMain(forms::TComponent* owner);
    ~TfrmMain() override;

    // Start-up: stored settings into the controls, tray icon, then the creatures (in the
    // order both platforms share).
    void LoadSettings();
    void SaveSettings();
    void ApplyOnTop(bool onTop) override;

    // The settings as the window's three controls hold them now.
    core::SettingsControls Settings() const;
    void SetSettings(const core::SettingsControls& settings);

    // Shows the settings window, or only brings it to the front when already visible.
    void ShowSettings();

    // Popup-menu commands.
    void Settings1Click();
    void pmiAddClick();
    void Add5flies1Click();
    void Closeallflies1Click();
    void pmiAboutClick();
    void pmiExitClick();

    void FormCloseQuery(bool& canClose);

    bool IsDialogKeyMessage(MSG& msg) override;

protected:
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void CreateWnd() override;
    // Every message the control window handles itself, each to its handler; the rest
    // (the controls' notifications among them) goes to the form.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The control window as the shared start-up and control sequence see it.
    class Startup;
    class Control;

    // Stored settings into the controls; a value not stored, or not readable, keeps its default.
    void ReadStoredSettings();
    void WMTrayNotify(LPARAM event);
    void WMCloseRequest();
    void WMContextMenu(LPARAM at);
    void BuildPopupMenu();
    void AddCreature(bool onTop);

    std::unique_ptr<SettingsWindow> window_;
    std::unique_ptr<Control> control_;
    units::ControlSequence sequence_;
    forms::TPopupMenu* popupMenu_ = nullptr;
    forms::TTrayIcon* trayIcon_ = nullptr;
};

// Frees every sprite window; never the control window.
void CloseAllFlies();

extern TfrmMain* frmMain;
