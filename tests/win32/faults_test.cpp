// Failures inside the layer that must not leave the program quietly broken: an error that
// leaves a timer's tick, and an application window that cannot be made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "forms/application.h"
#include "forms/component.h"
#include "forms/timer.h"

namespace {

// Runs the message loop until done() or a generous deadline.
template <typename Done>
void PumpUntil(Done done, DWORD limitMs) {
    DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < limitMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        forms::Application->ProcessMessages();
    }
}

LRESULT CALLBACK RefuseTheApplicationWindow(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        wchar_t name[32] = {};
        GetClassNameW(reinterpret_cast<HWND>(wp), name, 32);
        if (std::wstring(name) == L"TApplication") return 1;  // the window is not made
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

// The rounds as the window-system timer runs them: one creature rests for a minute, another
// throws out of its tick (a frame that cannot be loaded), Close all frees both, and a
// creature added afterwards must tick at once, not when the rest would have ended.
TEST(TimerPump, AnErrorLeavingATickDoesNotStopTheTimersForGood) {
    forms::TimerPump& queue = forms::Application->Timers();
    forms::TComponent owner(nullptr);
    auto* resting = new forms::TTimer(&owner);
    resting->SetInterval(60000);
    resting->OnTimer = [] {};
    auto* failing = new forms::TTimer(&owner);
    failing->SetInterval(1);
    failing->OnTimer = [] { throw forms::Exception("EPNGError", "The png image could not be loaded from the resource ID."); };
    Sleep(5);  // due
    EXPECT_THROW(queue.Fire(), forms::Exception);  // the window procedure's guard shows it
    delete failing;
    queue.Fire();  // the next round: only the resting one is left
    delete resting;  // Close all
    forms::Application->ProcessMessages();  // what the window system had already queued

    int ticks = 0;
    auto* later = new forms::TTimer(&owner);
    later->SetInterval(10);
    later->OnTimer = [&ticks] { ++ticks; };
    PumpUntil([&ticks] { return ticks > 0; }, 3000);
    EXPECT_GT(ticks, 0) << "a timer made after the error did not tick";
}

// Without its window no timer of the program would ever fire: a start that cannot make it
// is an error with a clear message, not a program that runs on frozen.
TEST(Application, AWindowThatCannotBeMadeIsAClearError) {
    forms::TApplication* running = forms::Application;
    HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseTheApplicationWindow, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    std::string error;
    try {
        forms::TApplication second(GetModuleHandleW(nullptr));
    } catch (const forms::Exception& e) {
        error = std::string(e.className()) + ": " + e.what();
    }
    UnhookWindowsHookEx(hook);
    forms::Application = running;  // a second object that did not fail would have taken it over
    EXPECT_EQ(error.rfind("EOutOfResources: Error creating window", 0), 0u) << "got: " << error;
}
