// A process that saves the settings in a loop is killed at random moments: the settings
// file and the autostart entry are always whole, each one of the states it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "desktop_entry.h"
#include "settings/settings.h"
#include "settings_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string SettingsText(int count) {
    return "[Settings]\nOnTop=" + std::to_string(count % 2) + "\nStartup=" + std::to_string(count % 3 == 0 ? 1 : 0) +
           "\nFlies=" + std::to_string(count) + "\n";
}

// The saving loop, from the given state on.
class SavingProcess {
public:
    SavingProcess(const std::string& home, int firstState) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            const std::string first = std::to_string(firstState);
            execl(SAVE_LOOP, SAVE_LOOP, home.c_str(), first.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
    }
    ~SavingProcess() {
        if (pid_ > 0) Kill();
    }
    // Waits until a whole save has completed.
    bool WaitForFirstSave() {
        char c = 0;
        while (read(output_, &c, 1) == 1)
            if (c == '\n') return true;
        return false;
    }
    // Answers whether the kill is what ended it.
    bool Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        close(output_);  // only now: the loop never writes into a closed pipe
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

bool HasHiddenFiles(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') return true;
    return false;
}

}  // namespace

TEST(AtomicSave, KilledAtAnyMomentTheFilesAreTheOldOrTheNewNeverBroken) {
    TempFolder home;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int withEntry = 0, withoutEntry = 0, killedMidSave = 0;
    for (int round = 0; round < 150; ++round) {
        SavingProcess saving(home.path(), round);
        ASSERT_TRUE(saving.WaitForFirstSave()) << "round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ASSERT_TRUE(saving.Kill()) << "the loop ended by itself in round " << round;
        // A temporary left behind: the kill came between its creation and the rename.
        if (HasHiddenFiles(home / "zorvane") || (fs::exists(home / "autostart") && HasHiddenFiles(home / "autostart")))
            ++killedMidSave;

        const std::string text = ReadText(home / "zorvane/settings.ini");
        const std::size_t at = text.find("Flies=");
        ASSERT_NE(at, std::string::npos) << "round " << round << ": " << text;
        const int count = std::atoi(text.c_str() + at + 6);
        ASSERT_EQ(text, SettingsText(count)) << "round " << round;

        const std::string entry = home / "autostart/zorvane.desktop";
        if (!fs::exists(entry)) {
            ++withoutEntry;
            continue;
        }
        ++withEntry;
        const std::string written = ReadText(entry);
        const std::size_t dash = written.find("/usr/games/zorvane-");
        ASSERT_NE(dash, std::string::npos) << written;
        const int entryCount = std::atoi(written.c_str() + dash + 19);
        ASSERT_EQ(entryCount % 3, 0) << "an entry is only written for such states";
        ASSERT_EQ(written, linux_config::AutostartEntry(core::ZorvaneProfile(),
                                                        "/usr/games/zorvane-" + std::to_string(entryCount)));
    }
    EXPECT_GT(withEntry, 0);
    EXPECT_GT(withoutEntry, 0);
    EXPECT_GT(killedMidSave, 0) << "no kill came during a save: the test proved nothing";
    std::printf("%d of 150 kills came during a save\n", killedMidSave);

    // What the killed writers left behind goes with the next save.
    {
        linux_config::SettingsFile store(core::ZorvaneProfile(), home.path());
        core::SaveSettings(store, core::ZorvaneProfile(), core::SettingsControls{true, true, "2"}, "/usr/games/zorvane");
    }
    EXPECT_FALSE(HasHiddenFiles(home / "zorvane"));
    EXPECT_FALSE(HasHiddenFiles(home / "autostart"));
}
