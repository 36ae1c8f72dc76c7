// A creature whose window goes while a message box of its own tick is open: the window goes
// at once, the creature (and the flight still on the stack) only when the tick returns.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "clFly.h"
#include "creature.h"
#include "creatures.h"
#include "forms/application.h"
#include "forms/timer.h"
#include "main.h"

using forms::Application;

namespace {

BOOL CALLBACK FindOwnBox(HWND h, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(h, name, 16);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != GetCurrentProcessId() || std::wstring(name) != L"#32770" || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(found) = h;
    return FALSE;
}

// A visible message box of this process, or null after the time limit.
HWND WaitForOwnBox(DWORD limitMs) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < limitMs; Sleep(20)) {
        HWND box = nullptr;
        EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&box));
        if (box) return box;
    }
    return nullptr;
}

}  // namespace

TEST(CreatureRelease, CloseAllInsideABoxOfItsOwnTickFreesTheCreatureWhenTheTickReturns) {
    auto* fly = static_cast<TFlyForm*>(&AddFly(true));
    // A window given layered attributes refuses every layered update: the next tick that
    // presents opens the "No!!!!!" box, inside the tick.
    ASSERT_TRUE(SetLayeredWindowAttributes(fly->Form()->Handle(), 0, 255, LWA_ALPHA));

    std::atomic<bool> boxOpen{false}, closed{false};
    long aliveInsideTheTick = -1;
    // Runs inside the box's loop, as Close all from the tray menu would.
    forms::TTimer closeAll(Application);
    closeAll.SetInterval(20);
    closeAll.OnTimer = [&] {
        if (!boxOpen || closed) return;
        CloseAllFlies();
        aliveInsideTheTick = units::Creature::LiveCount();
        closed = true;
    };
    std::thread user([&] {
        HWND box = WaitForOwnBox(20000);
        if (!box) return;
        boxOpen = true;
        while (!closed) Sleep(10);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    for (DWORD start = GetTickCount(); !(closed && units::Creature::LiveCount() == 0) && GetTickCount() - start < 25000;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    user.join();
    closeAll.SetEnabled(false);
    ASSERT_TRUE(closed) << "no presentation failed inside a tick";
    EXPECT_EQ(aliveInsideTheTick, 1) << "the creature was freed while its tick was still running";
    EXPECT_EQ(units::Creature::LiveCount(), 0) << "the creature stayed after its tick returned";
}
