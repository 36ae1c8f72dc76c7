// A creature whose window is closed while a message box of its own tick, or of its first
// show, is open: the window and the creature (with the flight still on the stack) go only
// when the tick or the show returns.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/random.h"
#include "clFly.h"
#include "creature.h"
#include "forms/application.h"
#include "forms/timer.h"
#include "main.h"
#include "product.h"
#include "win32_creature_platform.h"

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

// The program's creatures, except that a new window refuses every layered update: its
// first show opens the "No!!!!!" box.
class RefusingFirstShow final : public units::CreaturePlatform {
public:
    units::SpriteWindow& NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) override {
        units::SpriteWindow& window = Creatures().NewSpriteWindow(std::move(creature));
        HWND h = static_cast<TFlyForm&>(window).Form()->Handle();
        SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(h, 0, 255, LWA_ALPHA);
        return window;
    }
    const units::Picture& PictureNamed(const std::string& name) override { return Creatures().PictureNamed(name); }
    units::Point StartPoint() override { return Creatures().StartPoint(); }
    core::WorkAreaSize WorkArea() override { return Creatures().WorkArea(); }
};

// Runs `closeAll` from inside the first box of this process that opens while `body` runs,
// as Close all from the tray menu would, then dismisses the box. Every wait has a bound,
// so a box that Close all never reaches fails the test instead of hanging it.
template <typename Body>
bool CloseAllInsideTheBoxOf(Body body, long& aliveInsideTheBox, std::wstring* boxText = nullptr) {
    constexpr DWORD kLimitMs = 25000;
    std::atomic<bool> boxOpen{false}, closed{false};
    forms::TTimer closeAll(Application);
    closeAll.SetInterval(20);
    closeAll.OnTimer = [&] {
        if (!boxOpen || closed) return;
        CloseAllFlies();
        aliveInsideTheBox = units::Creature::LiveCount();
        closed = true;
    };
    std::thread user([&] {
        HWND box = WaitForOwnBox(20000);
        if (!box) return;
        if (boxText) {
            wchar_t text[64] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 64);  // a message box's text control
            *boxText = text;
        }
        boxOpen = true;
        for (DWORD start = GetTickCount(); !closed && GetTickCount() - start < kLimitMs;) Sleep(10);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    body();
    for (DWORD start = GetTickCount(); !(closed && units::Creature::LiveCount() == 0) && GetTickCount() - start < kLimitMs;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    if (!boxOpen) closed = true;  // lets the thread end when no box came
    user.join();
    closeAll.SetEnabled(false);
    return boxOpen;
}

}  // namespace

TEST(CreatureRelease, CloseAllInsideABoxOfTheFirstShowFreesTheCreatureOnceTheShowIsOver) {
    RefusingFirstShow platform;
    long aliveInsideTheBox = -1;
    units::SpriteWindow* added = nullptr;
    ASSERT_TRUE(CloseAllInsideTheBoxOf(
        [&] { added = units::Creature::Add(platform, Product(), core::ProcessRandom(), true); }, aliveInsideTheBox))
        << "the first show opened no box";
    EXPECT_EQ(added, nullptr) << "Add answered a window that Close all had taken";
    EXPECT_EQ(aliveInsideTheBox, 1) << "the creature was freed while its show was still running";
    EXPECT_EQ(units::Creature::LiveCount(), 0);
    for (int i = Application->ComponentCount() - 1; i >= 0; --i)
        EXPECT_EQ(TFlyForm::OfComponent(Application->Components(i)), nullptr) << "a sprite window stayed";
}

TEST(CreatureRelease, CloseAllInsideABoxOfItsOwnTickFreesTheCreatureWhenTheTickReturns) {
    auto* fly = static_cast<TFlyForm*>(AddFly(true));
    // A window given layered attributes refuses every layered update: the next tick that
    // presents opens the "No!!!!!" box, inside the tick.
    ASSERT_TRUE(SetLayeredWindowAttributes(fly->Form()->Handle(), 0, 255, LWA_ALPHA));
    long aliveInsideTheTick = -1;
    std::wstring text;
    ASSERT_TRUE(CloseAllInsideTheBoxOf([] {}, aliveInsideTheTick, &text)) << "no presentation failed inside a tick";
    EXPECT_EQ(text, L"No!!!!!") << "the product's own words for a failed presentation";
    EXPECT_EQ(aliveInsideTheTick, 1) << "the creature was freed while its tick was still running";
    EXPECT_EQ(units::Creature::LiveCount(), 0) << "the creature stayed after its tick returned";
}
