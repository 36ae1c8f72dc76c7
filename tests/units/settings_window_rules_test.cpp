/*
 * Drives SettingsWindowRules through a fake that serves as both its view and its owner, keeping
 * the bob offset in top and writing timer switches, hides and on-top choices into calls. The tests
 * check that Shown and Hidden switch the bob timer only when the rules were built with true, that
 * each BobTick moves the top one pixel, and that OkPressed applies the on-top box before hiding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_window_rules.h"

namespace {

// A window that only records what the rules did to it.
struct FakeWindow : units::SettingsWindowView, units::SettingsWindowOwner {
    // The designed top; the first tick takes it to 57.
    int top = 58;
    bool timer = false;
    bool onTop = true;
    std::vector<std::string> calls;

    int LikeTop() const override { return top; }
    void SetLikeTop(int t) override { top = t; }
    void SetBobTimer(bool running) override {
        timer = running;
        calls.push_back(running ? "timer on" : "timer off");
    }
    bool OnTopChecked() const override { return onTop; }
    void HideWindow() override { calls.push_back("hide"); }
    void ApplyOnTop(bool value) override { calls.push_back(value ? "on top" : "not on top"); }
};

}  // namespace

TEST(LikeBob, OnePixelUpAndBackEachTickGoingOnFromWhereHidingLeftIt) {
    FakeWindow w;
    units::SettingsWindowRules rules(true, w, w);
    rules.Shown();
    EXPECT_TRUE(w.timer);
    std::vector<int> tops;
    for (int i = 0; i < 3; ++i) {
        rules.BobTick();
        tops.push_back(w.top);
    }
    EXPECT_EQ(tops, (std::vector<int>{57, 58, 57}));
    rules.Hidden();
    EXPECT_FALSE(w.timer);
    EXPECT_EQ(w.top, 57) << "stops where it is";
    rules.Shown();
    rules.BobTick();
    EXPECT_EQ(w.top, 58) << "the phase goes on: no reset to the designed top";
}

TEST(LikeBob, AWindowWithoutThePictureNeverBobs) {
    FakeWindow w;
    units::SettingsWindowRules rules(false, w, w);
    rules.Shown();
    rules.Hidden();
    // Empty calls means neither "timer on" nor "timer off" was asked for.
    EXPECT_TRUE(w.calls.empty());
}

TEST(SettingsOk, AppliesTheOnTopChoiceThenHides) {
    for (bool onTop : {true, false}) {
        FakeWindow w;
        w.onTop = onTop;
        units::SettingsWindowRules rules(true, w, w);
        rules.OkPressed();
        EXPECT_EQ(w.calls, (std::vector<std::string>{onTop ? "on top" : "not on top", "hide"}));
    }
}
