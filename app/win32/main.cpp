#include "main.h"

#include "commands.h"
#include "creature.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/gdi.h"
#include "forms/message_filter.h"
#include "forms/registry.h"
#include "open_page.h"
#include "product.h"
#include "screen_dpi.h"
#include "startup.h"
#include "win32_creature_platform.h"
#include "win32_frame_store.h"

using forms::Application;

TfrmMain* frmMain = nullptr;

namespace {

constexpr UINT kTrayCallback = WM_USER + 1;  // 1025
constexpr UINT kTrayIconId = 1;

// Answers how many objects of each kind the program holds (wParam picks the kind), for
// the soak tests; it reads nothing from its sender and changes nothing.
constexpr UINT kCountsMessage = WM_APP + 0x60;
enum CountKind { kComponents, kCreatures, kGdiObjects, kPreparedFrames, kTimers, kTicks, kPresentations };

LRESULT Count(WPARAM kind) {
    switch (kind) {
    case kComponents: return forms::TComponent::LiveCount();
    case kCreatures: return units::Creature::LiveCount();
    case kGdiObjects: return forms::HeldGdiObjects();
    case kPreparedFrames: return static_cast<LRESULT>(PreparedFrameCount());
    case kTimers: return static_cast<LRESULT>(Application->TimerCount());
    // These two wrap round after 2^31 on a 32-bit build; the tests read differences.
    case kTicks: return static_cast<LRESULT>(units::Creature::AllTicks());
    case kPresentations: return static_cast<LRESULT>(units::Creature::AllPresentations());
    default: return -1;
    }
}

}  // namespace

class TfrmMain::Control final : public units::ControlSide {
public:
    explicit Control(TfrmMain& form) : form_(form) {}
    core::SettingsControls Settings() const override { return form_.Settings(); }
    void ShowSettings() override { form_.ShowSettings(); }
    void AddCreature(bool onTop) override { form_.AddCreature(onTop); }
    units::CreatureRoster& Roster() override { return Creatures(); }
    void OpenPage(const std::string& url) override { ::OpenPage(url); }
    void WithdrawTrayIcon() override { form_.trayIcon_->Delete(); }
    void RestoreTrayIcon() override { form_.trayIcon_->Add(); }
    void SaveSettings() override { form_.SaveSettings(); }
    void ReportError(const std::exception& error) override { Application->HandleException(error); }
    void End(int exitCode) override { Application->Halt(exitCode); }

private:
    TfrmMain& form_;
};

TfrmMain::TfrmMain(forms::TComponent* owner)
    : forms::TForm(owner, L"TfrmMain"),
      window_(std::make_unique<SettingsWindow>(*this, *this, Product())),
      control_(std::make_unique<Control>(*this)),
      sequence_(Product(), *control_) {
    SetName("frmMain");
    SetCaption(Product().controlCaption);
    BuildPopupMenu();
    OnShow = [this] { window_->FormShow(); };
    OnHide = [this] { window_->FormHide(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    DWORD style = 0, exStyle = 0;
    RECT bounds{};
    window_->CreateParams(style, exStyle, bounds);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    Handle();  // the close request and the tray callback must find the window from the start
    // The setup program asks with normal rights, also a copy run as administrator.
    forms::AcceptFromLowerIntegrity(Handle(), Product().closeRequestMessage);
    trayIcon_ = new forms::TTrayIcon(this, Handle(), kTrayIconId, kTrayCallback, window_->TrayIcon(), Product().trayTip);
}

// The tray icon, a component of the form, leaves with it.
TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateParams(DWORD& style, DWORD& exStyle) {
    RECT bounds{};
    window_->CreateParams(style, exStyle, bounds);
}

void TfrmMain::CreateWnd() { window_->Create(Handle()); }

void TfrmMain::BuildPopupMenu() {
    popupMenu_ = new forms::TPopupMenu(this);
    popupMenu_->SetName("PopupMenu");
    // Settings / Add one / Add five / Close all / About / Exit, in each program's language.
    for (const units::TrayMenuEntry& entry : units::TrayMenuEntries(Product())) {
        if (entry.separator) {
            popupMenu_->Add(entry.name, "-");
            continue;
        }
        popupMenu_->Add(entry.name, entry.label, [this, command = entry.command] { sequence_.Run(command); })
            ->SetDefault(entry.isDefault);
    }
}

core::SettingsControls TfrmMain::Settings() const { return window_->Get(); }

void TfrmMain::SetSettings(const core::SettingsControls& settings) { window_->Set(settings); }

class TfrmMain::Startup final : public units::StartupShell {
public:
    explicit Startup(TfrmMain& form) : form_(form) {}
    void LoadSettings() override { form_.ReadStoredSettings(); }
    void AddTrayIcon() override { form_.trayIcon_->Add(); }  // tried again for a while when the shell is not ready yet
    int StartCount() override { return units::StartCount(Product(), form_.Settings()); }
    bool OnTop() override { return form_.Settings().onTop; }
    void AddCreature(bool onTop) override { form_.AddCreature(onTop); }
    void ProcessMessages() override { Application->ProcessMessages(); }
    bool Terminated() override { return Application->Terminated(); }

private:
    TfrmMain& form_;
};

void TfrmMain::ReadStoredSettings() {
    forms::TRegistry registry;
    core::SettingsControls settings = Settings();
    core::LoadSettings(registry, Product(), settings,
                       [](const std::string& error) { forms::ShowErrorBox(error, Application->Title()); });
    SetSettings(settings);
}

void TfrmMain::LoadSettings() {
    Startup startup(*this);
    units::LoadSettingsAndStart(startup);
}

void TfrmMain::SaveSettings() {
    forms::TRegistry registry;
    core::SaveSettings(registry, Product(), Settings(), forms::ExecutablePath());
}

void TfrmMain::AddCreature(bool onTop) { AddFly(onTop); }

void TfrmMain::ApplyOnTop(bool onTop) { units::ApplyOnTop(Creatures(), onTop); }

void CloseAllFlies() { units::CloseAll(Creatures()); }

void TfrmMain::ShowSettings() { Show(); }

void TfrmMain::WMTrayNotify(LPARAM event) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (event == WM_LBUTTONDBLCLK) {
        ShowSettings();
    } else if (event == WM_RBUTTONUP) {
        SetForegroundWindow(Handle());
        popupMenu_->Popup(Handle(), cursor.x, cursor.y);
        PostMessageW(Handle(), WM_NULL, 0, 0);
    }
}

// The menu's handlers, each the shared command of its item.
void TfrmMain::Settings1Click() { sequence_.Run(units::TrayCommand::Settings); }
void TfrmMain::pmiAddClick() { sequence_.Run(units::TrayCommand::AddOne); }
void TfrmMain::Add5flies1Click() { sequence_.Run(units::TrayCommand::AddFive); }
void TfrmMain::Closeallflies1Click() { sequence_.Run(units::TrayCommand::CloseAll); }
void TfrmMain::pmiAboutClick() { sequence_.Run(units::TrayCommand::About); }
void TfrmMain::pmiExitClick() { sequence_.Run(units::TrayCommand::Exit); }

void TfrmMain::FormCloseQuery(bool& canClose) {
    if (!sequence_.CloseQuery()) canClose = false;
}

void TfrmMain::WMCloseRequest() { Close(); }

bool TfrmMain::IsDialogKeyMessage(MSG& msg) { return Visible() && window_->IsDialogKeyMessage(msg); }

void TfrmMain::WMContextMenu(LPARAM at) {
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == -1) GetCursorPos(&point);  // from the keyboard
    popupMenu_->Popup(Handle(), point.x, point.y);
}

LRESULT TfrmMain::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kTrayCallback) {
        WMTrayNotify(lp);
        return 0;
    }
    if (msg == Product().closeRequestMessage) {
        WMCloseRequest();
        return 0;
    }
    if (msg == forms::TTrayIcon::TaskbarCreatedMessage()) {
        trayIcon_->ShellRestarted();
        return 0;
    }
    if (msg == kCountsMessage) return Count(wp);
    switch (msg) {
    case WM_COMMAND:
        // A control's notification (lParam its window) goes on to the form, which hands it
        // to the control. Otherwise a menu item, or Escape as IDCANCEL: the settings
        // window has no reaction to Escape.
        if (lp != 0) break;
        if (LOWORD(wp) == IDCANCEL) return 0;
        if (HIWORD(wp) == 0 && popupMenu_->DispatchCommand(LOWORD(wp))) return 0;
        break;
    case DM_GETDEFID:
        // Enter anywhere in the window presses OK (IsDialogMessage asks for it).
        if (int id = window_->DefaultButtonId()) return MAKELRESULT(id, DC_HASDEFID);
        break;
    case WM_ACTIVATE:
        if (window_->Activated(wp)) return 0;
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(lp);
        return 0;
    case WM_ENDSESSION:
        // Called off (another program refused, or the user cancelled): the close query's
        // withdrawn icon comes back. Going ahead, the form ends the program.
        if (!wp) {
            sequence_.SessionGoesOn();
            return 0;
        }
        break;
    case WM_DPICHANGED:
        // Both axes have the same dpi.
        window_->DpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    }
    return forms::TForm::WndProc(msg, wp, lp);
}
