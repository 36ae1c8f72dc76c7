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

// The rounds as the window-system timer runs them: a frame that cannot be loaded throws
// out of a creature's tick, the creatures keep ticking, Close all frees every timer, and a
// creature added afterwards must still tick.
TEST(TimerQueue, AnErrorLeavingATickDoesNotStopTheTimersForGood) {
    forms::TimerQueue& queue = forms::Application->Timers();
    forms::TComponent owner(nullptr);
    auto* failing = new forms::TTimer(&owner);
    failing->SetInterval(1);
    bool thrown = false;
    failing->OnTimer = [&thrown] {
        if (thrown) return;
        thrown = true;
        throw forms::Exception("EPNGError", "The png image could not be loaded from the resource ID.");
    };
    Sleep(5);  // due
    EXPECT_THROW(queue.Fire(), forms::Exception);  // the window procedure's guard shows it
    Sleep(5);
    queue.Fire();
    delete failing;  // Close all
    queue.Fire();

    int ticks = 0;
    auto* later = new forms::TTimer(&owner);
    later->SetInterval(10);
    later->OnTimer = [&ticks] { ++ticks; };
    PumpUntil([&ticks] { return ticks > 0; }, 3000);
    EXPECT_GT(ticks, 0) << "a timer made after the error never ticked";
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
