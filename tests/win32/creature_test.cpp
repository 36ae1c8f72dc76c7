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

TEST(Creature, CloseAllFliesFreesWindowsTimersAndTheCreaturesThemselves) {
    long components = forms::TComponent::LiveCount();
    for (int i = 0; i < 3; ++i) AddFly(true);
    EXPECT_EQ(units::Creature::LiveCount(), 3);
    EXPECT_EQ(SpriteWindows(), 3);
    forms::Application->ProcessMessages();
    CloseAllFlies();
    EXPECT_EQ(SpriteWindows(), 0);
    EXPECT_EQ(units::Creature::LiveCount(), 0) << "creature objects left behind";
    EXPECT_EQ(forms::TComponent::LiveCount(), components) << "windows or timers left behind";
    CloseAllFlies();  // with none alive: nothing happens
    EXPECT_EQ(forms::TComponent::LiveCount(), components);
}

TEST(Creature, OnTopAndCloseAllReachEverySpriteWindowHiddenOnesTooAndNothingElse) {
    auto* other = new forms::TForm(Application);  // as the control window is
    other->SetName("frmOther");
    HWND otherHandle = other->Handle();
    const long components = forms::TComponent::LiveCount();
    HWND handles[3];
    for (HWND& h : handles) h = static_cast<TFlyForm&>(*AddFly(false)).Form()->Handle();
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
    delete other;
}

TEST(Creature, ANameClashDrawsAgainInsteadOfFailing) {
    // The next creature's name is predictable from the generator's state and the tick
    // count: take that name first, then make the creature.
    for (int attempt = 0; attempt < 20; ++attempt) {
        core::LinearRandom copy = core::ProcessRandom();
        DWORD tick = GetTickCount();
        std::string taken = "frmPngFly" + std::to_string(tick) + std::to_string(copy.Random(9999));
        auto* squatter = new forms::TComponent(Application);
        squatter->SetName(taken);
        TFlyForm* fly = nullptr;
        EXPECT_NO_THROW(fly = static_cast<TFlyForm*>(AddFly(true)));
        bool sameTick = fly && fly->Form()->Name().rfind("frmPngFly" + std::to_string(tick), 0) == 0;
        if (fly) EXPECT_FALSE(forms::SameText(fly->Form()->Name(), taken));
        delete squatter;
        CloseAllFlies();
        if (sameTick) return;  // the clash really happened and was avoided
    }
    FAIL() << "never managed to make a clash within one tick";
}

TEST(Creature, AFailingPresentationShowsOneBoxAtATimeAndRecovers) {
    auto& fly = static_cast<units::Creature&>(static_cast<TFlyForm&>(*AddFly(true)).Creature());
    fly.Flight().FFrameName = "9_99";  // no such frame
    EXPECT_THROW(fly.ShowFrame(), forms::EPNGError);

    // A timer presents again and again while the box of the first failure is open.
    BoxWatcher watcher(600);
    forms::TTimer ticker(Application);
    ticker.SetInterval(10);
    int presentations = 0;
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
    EXPECT_GT(presentations, 5) << "the timer did not run inside the box";
    EXPECT_EQ(seen.boxesAtOnce, 1);

    // The failure stops: the next presentation works.
    fly.Flight().FFrameName = "3_4";
    EXPECT_NO_THROW(fly.ShowFrame());
    CloseAllFlies();
}
