/*
 * Drives ControlSequence against a RecordingSide that logs every call, and compares each log with
 * the exact calls expected. One table covers every tray command and each way of ending, with and
 * without a failing save, under both profiles. A second test makes the on-top setting change
 * between adds, and a last one checks the shape of SitePage's address.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/profile.h"
#include "control_sequence.h"
#include "fake_platform.h"
#include "site.h"

namespace {

using Log = std::vector<std::string>;
using units::TrayCommand;

// A control side that writes down every call; its roster holds two creature windows
// and the control window between them.
struct RecordingSide : units::ControlSide, units::CreatureRoster {
    struct Window : InertSpriteWindow {
        Window(RecordingSide& s, std::string n) : side(s), name(std::move(n)) {}
        // Nulls its own entry rather than removing it, so Count stays 3 and the indexes of the
        // others never shift.
        void Free() override {
            side.log.push_back("free " + name);
            for (auto& e : side.entries)
                if (e == this) e = nullptr;
        }
        RecordingSide& side;
        std::string name;
    };

    core::SettingsControls Settings() const override {
        core::SettingsControls s;
        s.onTop = onTop;
        return s;
    }
    void ShowSettings() override { log.push_back("show settings"); }
    void AddCreature(bool top) override { log.push_back(top ? "add on top" : "add"); }
    units::CreatureRoster& Roster() override { return *this; }
    void OpenPage(const std::string& url) override { log.push_back("open " + url); }
    void WithdrawTrayIcon() override { log.push_back("withdraw icon"); }
    void RestoreTrayIcon() override { log.push_back("restore icon"); }
    void SaveSettings() override {
        log.push_back("save");
        // Logs first, so a failing save still shows "save" before the report.
        if (saveFails) throw std::runtime_error("Failed to set data for 'OnTop'");
    }
    void ReportError(const std::exception& error) override { log.push_back(std::string("report ") + error.what()); }
    void End(int exitCode) override { log.push_back("end " + std::to_string(exitCode)); }

    int Count() const override { return static_cast<int>(entries.size()); }
    units::SpriteWindow* CreatureWindowAt(int index) override { return entries[static_cast<std::size_t>(index)]; }

    Window first{*this, "1"}, second{*this, "2"};
    // The null entry plays the control window; the close-all case expects "free 2" then "free 1",
    // skipping it.
    std::vector<units::SpriteWindow*> entries{&first, nullptr, &second};
    bool onTop = true;
    bool saveFails = false;
    Log log;
};

struct Case {
    const char* what;
    const core::ProductProfile& profile;
    bool onTop;
    bool saveFails;
    // act performs the calls on the sequence, and expected is the whole log they must produce, in
    // order.
    std::function<void(units::ControlSequence&)> act;
    Log expected;
};

TEST(ControlSequence, EachCommandAndEachEndMakesItsCallsInOrder) {
    const core::ProductProfile& zorvane = core::ZorvaneProfile();
    const core::ProductProfile& quellum = core::QuellumProfile();
    // Turns a command into an act that runs just that command.
    auto run = [](TrayCommand c) { return [c](units::ControlSequence& s) { s.Run(c); }; };
    const std::string aboutZorvane = "open " + units::SitePage(zorvane.homePagePath);
    const Log fiveOnTop(5, "add on top");
    const Log five(5, "add");
    // Read from the table: Exit ends with 255 and Close or ForcedEnd with 0; a failing save is
    // reported and the icon restored with no end, except under ForcedEnd, which ends with 1;
    // CloseQuery answers whether the save worked; SessionGoesOn restores the icon only after a
    // close query whose save worked, and only once.
    const Case cases[] = {
        {"settings", zorvane, true, false, run(TrayCommand::Settings), {"show settings"}},
        {"add one, on top", zorvane, true, false, run(TrayCommand::AddOne), {"add on top"}},
        {"add one, not on top, follows the setting", zorvane, false, false, run(TrayCommand::AddOne), {"add"}},
        {"add one, not on top, always on top", quellum, false, false, run(TrayCommand::AddOne), {"add on top"}},
        {"add five", zorvane, false, false, run(TrayCommand::AddFive), five},
        {"add five, always on top", quellum, false, false, run(TrayCommand::AddFive), fiveOnTop},
        {"close all: every creature, the last first", zorvane, true, false, run(TrayCommand::CloseAll),
         {"free 2", "free 1"}},
        {"about", zorvane, true, false, run(TrayCommand::About), {aboutZorvane}},
        {"exit", zorvane, true, false, run(TrayCommand::Exit), {"withdraw icon", "save", "end 255"}},
        {"exit, the save fails", zorvane, true, true, run(TrayCommand::Exit),
         {"withdraw icon", "save", "report Failed to set data for 'OnTop'", "restore icon"}},
        {"close", quellum, true, false, [](units::ControlSequence& s) { s.Close(); },
         {"withdraw icon", "save", "end 0"}},
        {"close, the save fails", quellum, true, true, [](units::ControlSequence& s) { s.Close(); },
         {"withdraw icon", "save", "report Failed to set data for 'OnTop'", "restore icon"}},
        {"close query", quellum, true, false, [](units::ControlSequence& s) { EXPECT_TRUE(s.CloseQuery()); },
         {"withdraw icon", "save"}},
        {"close query, the save fails", quellum, true, true,
         [](units::ControlSequence& s) { EXPECT_FALSE(s.CloseQuery()); },
         {"withdraw icon", "save", "report Failed to set data for 'OnTop'", "restore icon"}},
        {"forced end", zorvane, true, false, [](units::ControlSequence& s) { s.ForcedEnd(); },
         {"withdraw icon", "save", "end 0"}},
        {"forced end, the save fails: reported, ends all the same", zorvane, true, true,
         [](units::ControlSequence& s) { s.ForcedEnd(); },
         {"withdraw icon", "save", "report Failed to set data for 'OnTop'", "end 1"}},
        {"close query, then the session goes on: the icon is back, once", quellum, true, false,
         [](units::ControlSequence& s) {
             // The second SessionGoesOn must add nothing, as the expected log holds a single
             // restore.
             s.CloseQuery();
             s.SessionGoesOn();
             s.SessionGoesOn();
         },
         {"withdraw icon", "save", "restore icon"}},
        {"close query whose save failed, then the session goes on: the icon is back already", zorvane, true, true,
         [](units::ControlSequence& s) {
             s.CloseQuery();
             s.SessionGoesOn();
         },
         {"withdraw icon", "save", "report Failed to set data for 'OnTop'", "restore icon"}},
        {"the session goes on with no close query before it", zorvane, true, false,
         [](units::ControlSequence& s) { s.SessionGoesOn(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh side per case, so no log or flag carries over from the previous one.
        RecordingSide side;
        side.onTop = c.onTop;
        side.saveFails = c.saveFails;
        units::ControlSequence sequence(c.profile, side);
        c.act(sequence);
        EXPECT_EQ(side.log, c.expected);
    }
}

TEST(ControlSequence, AddFiveReadsTheOnTopSettingForEachCreature) {
    // A side whose setting changes while creatures are made (OK pressed in between).
    struct Flipping : RecordingSide {
        // Flips the setting after each add, so the alternating log proves the setting is read
        // again for every one of the five creatures.
        void AddCreature(bool top) override {
            RecordingSide::AddCreature(top);
            onTop = !onTop;
        }
    } side;
    side.onTop = true;
    // A temporary sequence is enough, since only the side's log is checked.
    units::ControlSequence(core::ZorvaneProfile(), side).Run(TrayCommand::AddFive);
    EXPECT_EQ(side.log, (Log{"add on top", "add", "add on top", "add", "add on top"}));
}

TEST(SitePage, IsAnHttpsAddressOfTheBuildsHostWithThePath) {
    const std::string page = units::SitePage("/like");
    EXPECT_EQ(page.rfind("https://", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 5), "/like");
    EXPECT_EQ(page.find('/', 8), page.size() - 5) << "nothing between the host and the path";
}

}  // namespace
