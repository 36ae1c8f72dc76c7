#include "forms/application.h"

#include <algorithm>
#include <cstdlib>

#include "forms/dialogs.h"
#include "forms/form.h"
#include "forms/text.h"
#include "forms/timer.h"

namespace forms {

TApplication* Application = nullptr;

namespace {
const wchar_t kAppClass[] = L"TApplication";
}

// Without its window no timer would ever fire: a class or window that cannot be made is
// an error the program cannot start with, not something to run on without.
TApplication::TApplication(HINSTANCE instance) : TComponent(nullptr), instance_(instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = AppWndProc;
    wc.hInstance = instance_;
    wc.lpszClassName = kAppClass;
    // A second application object of the process (the tests make one) finds the class there.
    if (!RegisterClassExW(&wc)) {
        DWORD error = GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS)
            throw Exception("EOutOfResources", "Error registering window class: " + SysErrorMessage(error));
    }
    // Hidden, never shown: the program has no task-bar button of its own.
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, kAppClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, instance_, nullptr);
    if (!handle_) throw Exception("EOutOfResources", "Error creating window: " + SysErrorMessage(GetLastError()));
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    timers_ = std::make_unique<TimerPump>(handle_);
    Application = this;
}

TApplication::~TApplication() {
    DestroyComponents();
    timers_.reset();
    if (handle_) DestroyWindow(handle_);
    if (Application == this) Application = nullptr;
}

void TApplication::FormCreated(TForm* form) {
    if (!mainForm_) mainForm_ = form;
}

void TApplication::FormDestroyed(TForm* form) {
    if (mainForm_ == form) mainForm_ = nullptr;
}

int TApplication::Run() {
    if (showMainForm_ && mainForm_) mainForm_->Show();
    MSG msg;
    while (!terminated_) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1) break;
        if (mainForm_ && mainForm_->IsDialogKeyMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return exitCode_;
}

void TApplication::ProcessMessages() {
    // When the timers' work takes longer than their interval, a timer is due again before
    // the queue ever runs dry: the second round of timers ends the call.
    std::vector<UINT_PTR> ticked;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER && msg.hwnd == handle_) {
            bool again = std::find(ticked.begin(), ticked.end(), msg.wParam) != ticked.end();
            DispatchMessageW(&msg);
            if (again) return;
            ticked.push_back(msg.wParam);
            continue;
        }
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            PostQuitMessage(exitCode_);  // leave it for Run
            return;
        }
        if (mainForm_ && mainForm_->IsDialogKeyMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TApplication::Terminate(int exitCode) {
    exitCode_ = exitCode;
    PostQuitMessage(exitCode);
}

void TApplication::Halt(int exitCode) {
    DestroyComponents();
    std::exit(exitCode);
}

void TApplication::HandleException(const std::exception& e) {
    std::string text = e.what();
    // A failure that repeats on every timer tick would otherwise stack one box inside
    // the other until the stack runs out: one open box per distinct message.
    for (const std::string& open : openErrorBoxes_)
        if (open == text) return;
    openErrorBoxes_.push_back(text);
    ShowErrorBox(text, title_);
    openErrorBoxes_.erase(std::find(openErrorBoxes_.begin(), openErrorBoxes_.end(), text));
}

LRESULT CALLBACK TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!app) return DefWindowProcW(hwnd, msg, wp, lp);
    return app->Guard([&] { return app->AppMessage(msg, wp, lp); });
}

LRESULT TApplication::AppMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == TimerPump::kWindowTimerId) {
        timers_->Fire();
        return 0;
    }
    return DefWindowProcW(handle_, msg, wp, lp);
}

void FatalStartupError(const std::exception& e) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    std::string text = std::string(ex ? ex->className() : "Exception") + ": " + e.what();
    ShowErrorBox(text, "Application Error");
    if (Application) Application->DestroyComponents();
    std::exit(1);
}

}  // namespace forms
