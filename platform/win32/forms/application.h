#pragma once
// platform/win32/forms: our own small form layer over Win32 (application, forms, timers,
// controls, menu, tray icon, message filter, registry, system libraries, GDI owners,
// message boxes). Includes core/, units/ (the timer queue) and Win32 only.
#include <windows.h>

#include <exception>
#include <string>
#include <memory>
#include <vector>

#include "forms/component.h"
#include "forms/timer.h"

namespace forms {

class TForm;
class TimerPump;

// The application object: owns every form, runs the message loop, shows the error box
// for an error that escapes a handler, and ends the process.
class TApplication : public TComponent {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication() override;

    HINSTANCE Instance() const { return instance_; }
    // The application's own hidden window: it carries timers and deferred calls.
    HWND Handle() const { return handle_; }

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    TForm* MainForm() const { return mainForm_; }
    void SetShowMainForm(bool show) { showMainForm_ = show; }
    // The first form registered becomes the main form; forms call this once they exist.
    void FormCreated(TForm* form);
    void FormDestroyed(TForm* form);

    // Runs the message loop until the main form closes or Terminate/Halt; answers the exit code.
    int Run();
    // Handles every pending message, then returns.
    void ProcessMessages();
    bool Terminated() const { return terminated_; }
    void Terminate(int exitCode = 0);
    // Destroys every window the application owns, runs the static finalisers and ends the
    // process with the exit code. Never returns.
    [[noreturn]] void Halt(int exitCode);

    // The message loop's error box for an error that escaped a handler.
    void HandleException(const std::exception& e);

    // Every timer rides on the application's window.
    TimerPump& Timers() { return *timers_; }
    size_t TimerCount() const { return timers_->Count(); }

    // Every window procedure of the layer runs through this, so no C++ exception ever
    // unwinds through the window system's frames.
    template <typename F>
    LRESULT Guard(F&& f, LRESULT onError = 0) {
        try {
            return f();
        } catch (const std::exception& e) {
            HandleException(e);
        } catch (...) {
            HandleException(std::runtime_error("Unknown error"));
        }
        return onError;
    }

private:
    static LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT AppMessage(UINT msg, WPARAM wp, LPARAM lp);

    HINSTANCE instance_;
    HWND handle_ = nullptr;
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool showMainForm_ = true;
    bool terminated_ = false;
    int exitCode_ = 0;
    std::unique_ptr<TimerPump> timers_;
    std::vector<std::string> openErrorBoxes_;
};

// The one application object of the process (set by its constructor).
extern TApplication* Application;

// Start-up failed before the message loop: an "Application Error" box, then exit code 1.
[[noreturn]] void FatalStartupError(const std::exception& e);

}  // namespace forms
