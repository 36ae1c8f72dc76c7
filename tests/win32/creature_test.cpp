#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/random.h"
#include "box_watcher.h"
#include "clFly.h"
#include "commands.h"
#include "creature.h"
#include "forms/application.h"
#include "forms/component.h"
#include "forms/dialogs.h"
#include "forms/png_object.h"
#include "main.h"
#include "win32_creature_platform.h"

using forms::Application;

namespace {

int SpriteWindows() {
    int n = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (IsSpriteWindow(Application->Components(i))) ++n;
    return n;
}

}  // namespace

TEST(Creature, OnTopAndCloseAllReachEverySpriteWindowHiddenOnesTooAndNothingElse) {
    auto* other = new forms::TForm(Application);  // as the control window is
    other->SetName("frmOther");
    HWND otherHandle = other->Handle();
    const long components = forms::TComponent::LiveCount();
    HWND handles[3];
    for (HWND& h : handles) h = static_cast<TFlyForm&>(*AddFly(false)).Form()->Handle();
    EXPECT_EQ(units::Creature::LiveCount(), 3);
    EXPECT_EQ(SpriteWindows(), 3);
    forms::Application->ProcessMessages();
    TFlyForm::OfComponent(Application->Components(Application->ComponentCount() - 2))->Hide();  // the second

    auto topmost = [](HWND h) { return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    for (bool onTop : {true, false}) {
        units::ApplyOnTop(Creatures(), onTop);
        for (HWND h : handles) EXPECT_EQ(topmost(h), onTop);
        EXPECT_FALSE(IsWindowVisible(handles[1])) << "restacking showed a hidden creature";
        EXPECT_FALSE(topmost(otherHandle));
    }

    CloseAllFlies();
    EXPECT_EQ(SpriteWindows(), 0);
    EXPECT_EQ(units::Creature::LiveCount(), 0) << "a hidden creature was left behind";
    for (HWND h : handles) EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(otherHandle));
    EXPECT_EQ(forms::TComponent::LiveCount(), components) << "windows or timers left behind";
    CloseAllFlies();  // with none alive: nothing happens
    EXPECT_EQ(forms::TComponent::LiveCount(), components);
    EXPECT_TRUE(IsWindow(otherHandle));
    delete other;
}

TEST(Creature, ANameClashDrawsAgainInsteadOfFailing) {
    // The next creature's name is the tick count and the generator's next draw: take that
    // name for every tick of the next seconds, so the clash happens however slowly the
    // creature is made, and the creature must carry the draw after it. A making slower
    // than that proves nothing and is tried again.
    constexpr DWORD kTicks = 5000;
    for (int attempt = 0; attempt < 5; ++attempt) {
        core::LinearRandom copy = core::ProcessRandom();
        const std::string first = std::to_string(copy.Random(9999));
        const std::string second = std::to_string(copy.Random(9999));
        const DWORD from = GetTickCount();
        std::vector<std::unique_ptr<forms::TComponent>> squatters;
        for (DWORD tick = from; tick != from + kTicks; ++tick) {
            squatters.push_back(std::make_unique<forms::TComponent>(Application));
            squatters.back()->SetName("frmPngFly" + std::to_string(tick) + first);
        }
        TFlyForm* fly = nullptr;
        EXPECT_NO_THROW(fly = static_cast<TFlyForm*>(AddFly(true)));
        const DWORD to = GetTickCount();
        ASSERT_NE(fly, nullptr);
        const std::string name = fly->Form()->Name();
        CloseAllFlies();
        if (to - from >= kTicks) continue;
        bool drawnAgain = false;
        for (DWORD tick = from; tick != to + 1; ++tick)
            if (name == "frmPngFly" + std::to_string(tick) + second) drawnAgain = true;
        EXPECT_TRUE(drawnAgain) << name << " is not the second draw at a tick of its making";
        return;
    }
    FAIL() << "no creature was made within the ticks whose names were taken";
}

TEST(Creature, AFailingPresentationShowsOneBoxAtATimeAndRecovers) {
    auto& fly = static_cast<units::Creature&>(static_cast<TFlyForm&>(*AddFly(true)).Creature());
    fly.Flight().FFrameName = "9_99";  // no such frame
    EXPECT_THROW(fly.ShowFrame(), forms::EPNGError);

    // A timer presents again and again while the box of the first failure is open.
    std::atomic<int> presentations{0};
    BoxWatcher watcher([&] { return presentations > 5; });
    forms::TTimer ticker(Application);
    ticker.SetInterval(10);
    ticker.OnTimer = [&] {
        ++presentations;
        fly.Flight().FFrameName = "9_99";
        fly.ShowFrame();
    };
    Application->Guard([&] {
        fly.ShowFrame();
        return 0;
    });
    ticker.SetEnabled(false);
    const BoxWatcher::Seen& seen = watcher.Finish();
    ASSERT_TRUE(seen.found) << "no box of ours came";
    EXPECT_GT(presentations.load(), 5) << "the timer did not run inside the box";
    EXPECT_EQ(seen.boxesAtOnce, 1);

    // The failure stops: the next presentation works.
    fly.Flight().FFrameName = "3_4";
    EXPECT_NO_THROW(fly.ShowFrame());
    CloseAllFlies();
}
