/*
 * Checks the start-up order against a shell that writes each call into log. Its ProcessMessages
 * can flip onTop or set terminated once a chosen number of creatures has been added. This lets a
 * test imitate a command that runs between two creatures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup.h"

namespace {

using Log = std::vector<std::string>;

struct RecordingShell : units::StartupShell {
    void LoadSettings() override { log.push_back("load"); }
    void AddTrayIcon() override { log.push_back("tray"); }
    int StartCount() override {
        log.push_back("count");
        return count;
    }
    bool OnTop() override { return onTop; }
    void AddCreature(bool top) override {
        log.push_back(top ? "add on top" : "add");
        ++added;
    }
    void ProcessMessages() override {
        log.push_back("process");
        // Checked after each creature: with terminateAfter 2 and count 99, the second round ends
        // the loop at two.
        if (added == terminateAfter) terminated = true;
        if (added == switchOnTopAfter) onTop = !onTop;
    }
    bool Terminated() override { return terminated; }

    int count = 3;
    bool onTop = true;
    int added = 0;
    int terminateAfter = -1;
    int switchOnTopAfter = -1;
    bool terminated = false;
    Log log;
};

TEST(StartUp, SettingsThenTrayThenEachCreatureFollowedByPendingEvents) {
    RecordingShell shell;
    shell.switchOnTopAfter = 2;  // a command run between two creatures
    units::LoadSettingsAndStart(shell);
    // The third creature is added without on top, so OnTop is read again for each creature after
    // the second process flipped it.
    EXPECT_EQ(shell.log, (Log{"load", "tray", "count", "add on top", "process", "add on top", "process", "add",
                              "process"}));
}

TEST(StartUp, StopsMakingCreaturesOnceTheProgramIsEnding) {
    RecordingShell shell;
    shell.count = 99;
    shell.terminateAfter = 2;
    units::AddStartCreatures(shell);
    EXPECT_EQ(shell.added, 2);
}

}  // namespace
