/*
 * Runs the hidden control window, which holds the tray icon and popup menu, loads stored settings
 * and starts the first creatures, and turns tray clicks, menu items and outside requests into
 * actions on the creature windows. Closing and Exit both withdraw the tray icon and save settings
 * to the registry; when saving throws, the icon comes back and the program keeps running. A
 * private message answers object counts for tests.
 */
#include "main.h"

#include <shellapi.h>

#include <cstring>

#include "clFly.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/registry.h"
#include "forms/tally.h"
#include "frame_store.h"
#include "product.h"
#include "settings_window.h"
#include "site.h"

using forms::Application;

TfrmMain* frmMain = nullptr;

namespace {

constexpr UINT kTrayCallback = WM_USER + 1;  // 1025
constexpr DWORD kTrayAdd = 1;
constexpr DWORD kTrayDelete = 2;
constexpr UINT kTrayIconId = 1;

// Answers how many objects of each kind the program holds (wParam picks the kind), for
// the soak tests; it reads nothing from its sender and changes nothing.
constexpr UINT kCountsMessage = WM_APP + 0x60;
// The enumerators, 0 to 6 in this order, are the wParam values of kCountsMessage; Count answers -1
// for any other value.
enum CountKind { kComponents, kCreatures, kGdiObjects, kPreparedFrames, kTimers, kTicks, kPresentations };

LRESULT Count(WPARAM kind) {
    switch (kind) {
    case kComponents: return forms::TComponent::LiveCount();
    case kCreatures: return TFlyForm::LiveCount();
    case kGdiObjects: return forms::HeldGdiObjects();
    case kPreparedFrames: return static_cast<LRESULT>(PreparedFrameCount());
    case kTimers: return static_cast<LRESULT>(Application->TimerCount());
    // These two wrap round after 2^31 on a 32-bit build; the tests read differences.
    case kTicks: return static_cast<LRESULT>(TFlyForm::Ticks());
    case kPresentations: return static_cast<LRESULT>(TFlyForm::Presentations());
    default: return -1;
    }
}

}  // namespace

// window_ is built in the initializer list because CreateParams and the show and hide handlers
// below all reach the settings window.
TfrmMain::TfrmMain(forms::TComponent* owner)
    : forms::TForm(owner, L"TfrmMain"), window_(std::make_unique<SettingsWindow>(*this, Product())) {
    SetName("frmMain");
    SetCaption(Product().controlCaption);
    DWORD style = 0, exStyle = 0;
    RECT bounds{};
    window_->CreateParams(style, exStyle, bounds);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    BuildPopupMenu();
    OnShow = [this] { window_->FormShow(); };
    OnHide = [this] { window_->FormHide(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    Handle();  // the close request and the tray callback must find the window from the start
}

// Removes the icon only when the last TrayIcon call added it, so a deletion already made by Exit
// or the close query is not repeated.
TfrmMain::~TfrmMain() {
    if (trayAdded_) TrayIcon(kTrayDelete, trayIcon_);
}

void TfrmMain::CreateParams(DWORD& style, DWORD& exStyle) {
    RECT bounds{};
    window_->CreateParams(style, exStyle, bounds);
}

void TfrmMain::CreateWnd() { window_->Create(Handle()); }

void TfrmMain::BuildPopupMenu() {
    const bool chinese = Product().chineseTexts;
    const bool butterflies = Product().creature == core::CreatureKind::Butterfly;
    popupMenu_ = new forms::TPopupMenu(this);
    popupMenu_->SetName("PopupMenu");
    // Settings / Add one / Add five / Close all / About / Exit, in each program's language.
    auto text = [&](const char* english, const char* chineseText) { return chinese ? chineseText : english; };
    popupMenu_->Add("Settings1", text("Settings", "\xE8\xAE\xBE\xE7\xBD\xAE"), [this] { Settings1Click(); })->SetDefault(true);
    popupMenu_->Add("N2", "-");
    // These three items choose by creature kind alone, not by the chinese flag: butterfly programs
    // get English labels, the others the fixed byte strings.
    popupMenu_->Add("pmiAdd", butterflies ? "Add butterfly" : "\xE6\xB7\xBB\xE5\x8A\xA0" "1\xE5\x8F\xAA\xE8\x8B\x8D\xE8\x9D\x87",
                    [this] { pmiAddClick(); });
    popupMenu_->Add("Add5flies1", butterflies ? "Add 5 butterflies" : "\xE6\xB7\xBB\xE5\x8A\xA0" "5\xE5\x8F\xAA\xE8\x8B\x8D\xE8\x9D\x87",
                    [this] { Add5flies1Click(); });
    popupMenu_->Add("Closeallflies1",
                    butterflies ? "Close all butterflies" : "\xE5\x85\xB3\xE9\x97\xAD\xE6\x89\x80\xE6\x9C\x89\xE8\x8B\x8D\xE8\x9D\x87",
                    [this] { Closeallflies1Click(); });
    popupMenu_->Add("N4", "-");
    popupMenu_->Add("pmiAbout", text("About...", "\xE5\x85\xB3\xE4\xBA\x8E"), [this] { pmiAboutClick(); });
    popupMenu_->Add("pmiExit", text("Exit", "\xE9\x80\x80\xE5\x87\xBA"), [this] { pmiExitClick(); });
}

core::SettingsControls TfrmMain::Settings() const { return window_->Get(); }

void TfrmMain::SetSettings(const core::SettingsControls& settings) { window_->Set(settings); }

// Settings go into the controls first because AddStartFlies reads the count and on-top from them;
// the inner block ends the registry object before the tray icon and creatures are made.
void TfrmMain::LoadSettings() {
    {
        forms::TRegistry registry;
        core::SettingsControls settings = Settings();
        core::LoadSettings(registry, Product(), settings,
                           [](const std::string& error) { forms::ShowErrorBox(error, Application->Title()); });
        SetSettings(settings);
    }
    trayIcon_ = window_->Icon();
    TrayIcon(kTrayAdd, trayIcon_);
    AddStartFlies();
}

void TfrmMain::SaveSettings() {
    forms::TRegistry registry;
    core::SaveSettings(registry, Product(), Settings(), forms::ExecutablePath());
}

void TfrmMain::AddCreature(bool onTop) {
    auto* fly = new TFlyForm;
    fly->SetOnTop(onTop);
}

void TfrmMain::AddStartFlies() {
    core::SettingsControls settings = Settings();
    int count = core::SpinValue(settings.countText, Product().minCreatures);
    for (int i = 0; i < count; ++i) {
        // Settings is read on each pass, so an on-top change made while messages are handled
        // applies to the creatures still to come.
        AddCreature(Settings().onTop);
        // Messages run between creatures, so the tray answers during a long start; an Exit then
        // sets Terminated and ends the loop early.
        Application->ProcessMessages();
        if (Application->Terminated()) break;
    }
}

void TfrmMain::ApplyOnTop(bool onTop) {
    for (int i = Application->ComponentCount() - 1; i >= 0; --i) {
        forms::TComponent* c = Application->Components(i);
        if (IsSpriteWindow(c)) ApplyOnTopToWindow(static_cast<forms::TForm*>(c)->Handle(), onTop);
    }
}

// Walks from the end, and the guard skips an index the list has shrunk below after a delete.
void CloseAllFlies() {
    for (int i = Application->ComponentCount() - 1; i >= 0; --i) {
        if (i >= Application->ComponentCount()) continue;
        forms::TComponent* c = Application->Components(i);
        if (IsSpriteWindow(c)) delete c;
    }
}

void TfrmMain::ShowSettings() { Show(); }

void TfrmMain::TrayIcon(DWORD operation, HICON icon) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;  // the first version of the record: 88 bytes
    data.hWnd = Handle();
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallback;
    data.hIcon = icon;
    std::strncpy(data.szTip, Product().trayTip, sizeof data.szTip - 1);
    Shell_NotifyIconA(operation == kTrayAdd ? NIM_ADD : NIM_DELETE, &data);
    trayAdded_ = operation == kTrayAdd;
}

void TfrmMain::WMTrayNotify(LPARAM event) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (event == WM_LBUTTONDBLCLK) {
        ShowSettings();
    } else if (event == WM_RBUTTONUP) {
        // Making the window foreground before the menu and posting WM_NULL after it is the usual
        // Win32 way to let a tray menu close on a click elsewhere.
        SetForegroundWindow(Handle());
        popupMenu_->Popup(Handle(), cursor.x, cursor.y);
        PostMessageW(Handle(), WM_NULL, 0, 0);
    }
}

void TfrmMain::Settings1Click() { ShowSettings(); }

// A single creature follows the on-top setting only where the product says so; otherwise it always
// starts on top.
void TfrmMain::pmiAddClick() { AddCreature(Product().menuAddFollowsOnTop ? Settings().onTop : true); }

void TfrmMain::Add5flies1Click() {
    for (int i = 0; i < 5; ++i) pmiAddClick();
}

void TfrmMain::Closeallflies1Click() { CloseAllFlies(); }

void TfrmMain::pmiAboutClick() { OpenSitePage(Product().homePagePath); }

// Callers remove the tray icon first; on a throw the error goes to Application's handler and the
// icon is added again.
bool TfrmMain::SaveOrRestoreTray() {
    try {
        SaveSettings();
        return true;
    } catch (const std::exception& e) {
        Application->HandleException(e);
        TrayIcon(kTrayAdd, trayIcon_);
        return false;
    }
}

void TfrmMain::pmiExitClick() {
    TrayIcon(kTrayDelete, trayIcon_);
    // Halts with exit code 255 only after the save succeeded.
    if (SaveOrRestoreTray()) Application->Halt(255);
}

void TfrmMain::FormCloseQuery(bool& canClose) {
    TrayIcon(kTrayDelete, trayIcon_);
    // A failed save vetoes the close, so the window and program stay.
    if (!SaveOrRestoreTray()) canClose = false;
}

// Close goes through OnCloseQuery, so a close requested from outside also saves first.
void TfrmMain::WMCloseRequest() { Close(); }

bool TfrmMain::IsDialogKeyMessage(MSG& msg) { return Visible() && window_->IsDialogKeyMessage(msg); }

LRESULT TfrmMain::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // The settings window sees every message first and may answer it with its own result.
    if (window_->HandleMessage(msg, wp, lp, result)) return result;
    if (msg == kTrayCallback) {
        WMTrayNotify(lp);
        return 0;
    }
    if (msg == kCountsMessage) return Count(wp);
    if (msg == Product().closeRequestMessage) {
        WMCloseRequest();
        return 0;
    }
    // lParam 0 and notification code 0 mark a menu command; the menu answers whether the id was
    // one of its items.
    if (msg == WM_COMMAND && lp == 0 && HIWORD(wp) == 0 && popupMenu_->DispatchCommand(LOWORD(wp))) return 0;
    if (msg == WM_CONTEXTMENU) {
        // Coordinates are signed: on a monitor left of the primary, x = -200 arrives as 0xFF38 and
        // the short cast restores -200. lParam -1 means the keyboard opened the menu, so the
        // cursor position is used.
        POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (lp == -1) GetCursorPos(&at);
        popupMenu_->Popup(Handle(), at.x, at.y);
        return 0;
    }
    return forms::TForm::WndProc(msg, wp, lp);
}
