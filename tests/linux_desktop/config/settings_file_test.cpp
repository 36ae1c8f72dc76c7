// The settings file and the autostart entry through the core's own loading and saving.
#include <gtest/gtest.h>
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desktop_entry.h"
#include "settings/settings.h"
#include "settings_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using core::SettingsControls;
using linux_config::SettingsFile;

namespace {

const core::ProductProfile& Z = core::ZorvaneProfile();
const core::ProductProfile& Q = core::QuellumProfile();

struct Loaded {
    SettingsControls controls;
    std::vector<std::string> errors;
};

Loaded Load(const std::string& home, const core::ProductProfile& profile = Z) {
    Loaded out{core::DefaultSettings(profile), {}};
    SettingsFile store(profile, home);
    core::LoadSettings(store, profile, out.controls, [&](const std::string& e) { out.errors.push_back(e); });
    return out;
}

void Save(const std::string& home, const SettingsControls& controls, const std::string& exe = "/usr/games/zorvane",
          const core::ProductProfile& profile = Z) {
    SettingsFile store(profile, home);
    core::SaveSettings(store, profile, controls, exe);
}

bool Same(const SettingsControls& a, const SettingsControls& b) {
    return a.startup == b.startup && a.onTop == b.onTop && a.countText == b.countText;
}

}  // namespace

TEST(SettingsFile, FirstLoadGivesTheDefaultsAndMakesOnlyTheFolder) {
    for (const core::ProductProfile* p : {&Z, &Q}) {
        TempFolder home;
        const Loaded l = Load(home.path(), *p);
        EXPECT_TRUE(Same(l.controls, core::DefaultSettings(*p))) << p->programName;
        EXPECT_TRUE(l.errors.empty());
        const std::string folder = home / linux_config::ProgramFileName(*p);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_FALSE(fs::exists(home / "autostart"));
    }
}

TEST(SettingsFile, SavedValuesLoadBackAndTheFileIsPlain) {
    TempFolder home;
    Save(home.path(), SettingsControls{false, false, "42"});
    EXPECT_EQ(ReadText(home / "zorvane/settings.ini"), "[Settings]\nOnTop=0\nStartup=0\nFlies=42\n");
    EXPECT_EQ(fs::status(home / "zorvane/settings.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const Loaded l = Load(home.path());
    EXPECT_TRUE(Same(l.controls, SettingsControls{false, false, "42"}));
    EXPECT_TRUE(l.errors.empty());

    Save(home.path(), SettingsControls{true, true, "7"});
    EXPECT_TRUE(Same(Load(home.path()).controls, SettingsControls{true, true, "7"}));
    // The two programs keep separate files.
    Save(home.path(), SettingsControls{false, true, "9"}, "/usr/games/quellum", Q);
    EXPECT_TRUE(Same(Load(home.path(), Q).controls, SettingsControls{false, true, "9"}));
    EXPECT_TRUE(Same(Load(home.path()).controls, SettingsControls{true, true, "7"}));
}

TEST(SettingsFile, StoredValuesFollowTheRulesAndABadOneIsReportedOnceThenMended) {
    struct Case {
        const char* line;
        SettingsControls loaded;
        const char* error;  // "" when none
    };
    const Case cases[] = {
        {"Flies=0", {true, true, "1"}, ""},
        {"Flies=-7", {true, true, "1"}, ""},
        {"Flies=500", {true, true, "99"}, ""},
        {"Flies=+7", {true, true, "7"}, ""},
        {"flies = 12", {true, true, "12"}, ""},
        {"OnTop=7", {true, true, "2"}, ""},
        {"OnTop=0", {true, false, "2"}, ""},
        {"STARTUP=0", {false, true, "2"}, ""},
        {"Flies=abc", {true, true, "2"}, "Invalid data type for 'Flies'"},
        {"Flies=", {true, true, "2"}, "Invalid data type for 'Flies'"},
        {"Flies=1.5", {true, true, "2"}, "Invalid data type for 'Flies'"},
        {"Flies=2147483648", {true, true, "2"}, "Failed to get data for 'Flies'"},
        {"Flies=99999999999999999999999", {true, true, "2"}, "Failed to get data for 'Flies'"},
        {"OnTop=yes", {true, true, "2"}, "Invalid data type for 'OnTop'"},
        // An unreadable StartUp follows the autostart entry, and there is none here.
        {"StartUp=true", {false, true, "2"}, "Invalid data type for 'StartUp'"},
    };
    for (const Case& c : cases) {
        TempFolder home;
        WriteText(home / "zorvane/settings.ini", std::string("# kept\n[Settings]\n") + c.line + "\n[Mine]\nx=1\n");
        const Loaded l = Load(home.path());
        EXPECT_TRUE(Same(l.controls, c.loaded)) << c.line << " -> " << l.controls.startup << l.controls.onTop << " "
                                                << l.controls.countText;
        const std::vector<std::string> expected = *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        EXPECT_EQ(l.errors, expected) << c.line;

        Save(home.path(), l.controls);
        const Loaded again = Load(home.path());
        EXPECT_TRUE(again.errors.empty()) << c.line << ": mended by the save";
        EXPECT_TRUE(Same(again.controls, l.controls)) << c.line;
        const std::string text = ReadText(home / "zorvane/settings.ini");
        EXPECT_EQ(text.find("# kept\n"), 0u) << text;
        EXPECT_NE(text.find("[Mine]\nx=1\n"), std::string::npos) << "another group survives: " << text;
    }
}

TEST(SettingsFile, AnUnreadableStartUpIsCheckedWhenOurAutostartEntryExists) {
    TempFolder home;
    Save(home.path(), SettingsControls{true, true, "3"});
    WriteText(home / "zorvane/settings.ini", "[Settings]\nOnTop=1\nStartUp=yes\nFlies=3\n");
    const Loaded l = Load(home.path());
    EXPECT_TRUE(l.controls.startup);
    EXPECT_EQ(l.errors, std::vector<std::string>{"Invalid data type for 'StartUp'"});
}

TEST(SettingsFile, AFileThatIsNotIniLoadsNothingAndTheSaveKeepsItsLines) {
    TempFolder home;
    const std::string junk("\x89PNG\r\n\x1a\n\0\0binary", 16);
    WriteText(home / "zorvane/settings.ini", junk);
    const Loaded l = Load(home.path());
    EXPECT_TRUE(Same(l.controls, core::DefaultSettings(Z)));
    EXPECT_TRUE(l.errors.empty());
    Save(home.path(), SettingsControls{true, false, "3"});
    EXPECT_TRUE(Same(Load(home.path()).controls, SettingsControls{true, false, "3"}));
}

TEST(SettingsFile, ALinkedSettingsFileIsWrittenWhereItLiesAndALinkedEntryIsReplaced) {
    TempFolder home;
    WriteText(home / "dotfiles/zorvane.ini", "# mine\n[Settings]\nFlies=4\n");
    fs::create_directories(home / "zorvane");
    fs::create_symlink(home / "dotfiles/zorvane.ini", home / "zorvane/settings.ini");
    WriteText(home / "system/zorvane.desktop", "[Desktop Entry]\nType=Application\nName=Zorvane\nExec=zorvane\n");
    fs::create_directories(home / "autostart");
    fs::create_symlink(home / "system/zorvane.desktop", home / "autostart/zorvane.desktop");
    EXPECT_EQ(Load(home.path()).controls.countText, "4");

    Save(home.path(), SettingsControls{true, true, "6"});
    EXPECT_TRUE(fs::is_symlink(home / "zorvane/settings.ini"));
    EXPECT_EQ(ReadText(home / "dotfiles/zorvane.ini"), "# mine\n[Settings]\nFlies=6\nOnTop=1\nStartup=1\n");
    EXPECT_FALSE(fs::is_symlink(home / "autostart/zorvane.desktop"));
    EXPECT_EQ(ReadText(home / "system/zorvane.desktop"), "[Desktop Entry]\nType=Application\nName=Zorvane\nExec=zorvane\n")
        << "the linked launcher is not ours to change";
}

TEST(SettingsFile, SaveFailuresNameTheFirstValueAndLeaveTheRestUndone) {
    struct Case {
        const char* blocked;  // a file where this folder belongs
        const char* error;
        const char* exists;   // what the save made before it failed, or null
        const char* absent;   // what it must not have reached, or null
    };
    const Case cases[] = {
        {"zorvane", "Failed to set data for 'OnTop': ", nullptr, "autostart"},
        {"autostart", "Failed to set data for 'Zorvane': ", "zorvane/settings.ini", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        TempFolder home;
        WriteText(home / c.blocked, "a file where the folder belongs");
        try {
            Save(home.path(), core::DefaultSettings(Z));
            ADD_FAILURE() << "no error";
        } catch (const core::RegistryError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(home / c.blocked), std::string::npos) << e.what();
        }
        if (c.absent) EXPECT_FALSE(fs::exists(home / c.absent)) << "the autostart entry comes after the settings";
        if (c.exists) EXPECT_TRUE(fs::exists(home / c.exists)) << "the settings are saved before the entry";
        if (std::string(c.blocked) == "autostart")
            EXPECT_NO_THROW(Save(home.path(), SettingsControls{false, true, "2"})) << "a removal fails silently";
    }
}

TEST(Autostart, CheckedWritesTheEntryUncheckedRemovesItAndNothingElseIsTouched) {
    TempFolder home;
    const std::vector<std::string> others = {"autostart/quellum.desktop", "autostart/other.desktop",
                                             "autostart/.zorvane.desktop.1.abcdef", "autostart/Zorvane.desktop"};
    for (const std::string& other : others) WriteText(home / other, "not ours\n");

    Save(home.path(), SettingsControls{true, true, "2"}, "/opt/zorvane/bin/zorvane");
    EXPECT_EQ(ReadText(home / "autostart/zorvane.desktop"),
              "[Desktop Entry]\nType=Application\nName=Zorvane\nComment=Butterflies flutter about the desktop\n"
              "Exec=\"/opt/zorvane/bin/zorvane\"\nTryExec=/opt/zorvane/bin/zorvane\nIcon=zorvane\nTerminal=false\n");
    EXPECT_EQ(fs::status(home / "autostart/zorvane.desktop").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    Save(home.path(), SettingsControls{false, true, "2"});
    EXPECT_FALSE(fs::exists(home / "autostart/zorvane.desktop"));
    EXPECT_NO_THROW(Save(home.path(), SettingsControls{false, true, "2"})) << "nothing to remove is no error";

    Save(home.path(), SettingsControls{true, true, "5"}, "/usr/games/quellum", Q);
    EXPECT_NE(ReadText(home / "autostart/quellum.desktop").find("Exec=\"/usr/games/quellum\"\n"), std::string::npos);
    Save(home.path(), SettingsControls{false, true, "5"}, "/usr/games/quellum", Q);
    EXPECT_FALSE(fs::exists(home / "autostart/quellum.desktop"));

    for (const std::string& other : others)
        if (other != "autostart/quellum.desktop") EXPECT_EQ(ReadText(home / other), "not ours\n") << other;
}

TEST(Autostart, TheRunKeyServesOnlyTheProgramsOwnValue) {
    TempFolder home;
    WriteText(home / "autostart/other.desktop", "[Desktop Entry]\n");
    SettingsFile store(Z, home.path());
    store.OpenKey(core::kRunKey);
    EXPECT_FALSE(store.ValueExists("other"));
    EXPECT_THROW(store.WriteString("other", "\"/bin/true\""), core::RegistryError);
    EXPECT_FALSE(store.DeleteValue("other"));
    EXPECT_FALSE(store.ValueExists("Zorvane"));
    store.WriteString("zorvane", "\"/usr/games/zorvane\"");  // value names compare without case
    EXPECT_TRUE(store.ValueExists("ZORVANE"));
    EXPECT_TRUE(fs::exists(home / "autostart/other.desktop"));
}

TEST(Autostart, AnEntryTheDesktopSwitchedOffCountsAsAbsent) {
    TempFolder home;
    WriteText(home / "autostart/zorvane.desktop", "[Desktop Entry]\nType=Application\nExec=zorvane\nHidden=true\n");
    SettingsFile store(Z, home.path());
    store.OpenKey(core::kRunKey);
    EXPECT_FALSE(store.ValueExists("Zorvane"));
}

TEST(Autostart, APathTheEntryCannotHoldIsAClearErrorAndWritesNothing) {
    const std::string cases[] = {"zorvane", "bin/zorvane", "", std::string("/opt/\xff/zorvane"),
                                 std::string("/opt/a\x01/zorvane"), std::string("/opt/\xc3/zorvane")};
    for (const std::string& path : cases) {
        TempFolder home;
        try {
            Save(home.path(), SettingsControls{true, true, "2"}, path);
            FAIL() << "no error for " << path;
        } catch (const core::RegistryError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Failed to set data for 'Zorvane': ", 0), 0u) << e.what();
        }
        EXPECT_FALSE(fs::exists(home / "autostart/zorvane.desktop")) << path;
    }
}

TEST(Autostart, ExecQuotesThePathAsTheDesktopEntryRulesSay) {
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        {"/usr/games/zorvane", R"("/usr/games/zorvane")"},
        {"/opt/my games/zorvane", R"("/opt/my games/zorvane")"},
        {R"(/opt/say "hi"/zorvane)", R"("/opt/say \\"hi\\"/zorvane")"},
        {R"(/opt/back\slash/zorvane)", R"("/opt/back\\\\slash/zorvane")"},
        {"/opt/$HOME/zorvane", R"("/opt/\\$HOME/zorvane")"},
        {"/opt/`id`/zorvane", R"("/opt/\\`id\\`/zorvane")"},
        {"/opt/100%/%f/zorvane", R"("/opt/100%%/%%f/zorvane")"},
        {"/opt/it's;&|<>*?#()~/zorvane", R"("/opt/it's;&|<>*?#()~/zorvane")"},
        {"/opt/tab\there/zorvane", R"("/opt/tab\there/zorvane")"},
        {"/opt/\xe8\x8b\x8d\xe8\x9d\x87/quellum", "\"/opt/\xe8\x8b\x8d\xe8\x9d\x87/quellum\""},
    };
    for (const Case& c : cases) EXPECT_EQ(linux_config::ExecValue(c.path), c.exec) << c.path;
}

namespace {

// Makes an executable script at path that writes its first argument-free run into marker.
void MakeMarkerProgram(const std::string& path, const std::string& marker) {
    WriteText(path, "#!/bin/sh\necho \"$0\" > '" + marker + "'\n");
    fs::permissions(path, fs::perms::owner_all);
}

bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (fs::exists(path) && !ReadText(path).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(Autostart, TheDesktopsOwnLauncherRunsTheProgramAtEveryAwkwardPath) {
    // GLib's launcher, which desktops use to start autostart entries, parses our Exec
    // and TryExec and runs the program: the path must arrive whole. (Not a path with a
    // '%': GLib looks for the program before it undoes the doubled '%' and refuses the
    // entry, and a single '%' it drops with the next character. The table above holds the
    // form the rules ask for.)
    const char* folders[] = {"plain", "my games", "say \"hi\"", "back\\slash", "$HOME", "`id`",
                             "it's;&|<>*?#()~", "tab\there", "new\nline", "\xe8\x8b\x8d\xe8\x9d\x87"};
    for (const char* folder : folders) {
        TempFolder home;
        const std::string program = home / (std::string(folder) + "/zorvane");
        const std::string marker = home / "ran";
        MakeMarkerProgram(program, marker);
        Save(home.path(), SettingsControls{true, true, "2"}, program);

        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename((home / "autostart/zorvane.desktop").c_str());
        ASSERT_NE(info, nullptr) << "entry refused (TryExec?) for " << folder;
        GError* error = nullptr;
        const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        EXPECT_TRUE(launched) << (error ? error->message : "") << " for " << folder;
        if (error) g_error_free(error);
        g_object_unref(info);
        ASSERT_TRUE(WaitForFile(marker)) << "the program did not run for " << folder;
        EXPECT_EQ(ReadText(marker), program + "\n") << folder;
    }
}

TEST(Autostart, TheEntryPassesDesktopFileValidate) {
    if (!fs::exists(DESKTOP_FILE_VALIDATE)) GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const char* path : {"/usr/games/zorvane", "/opt/say \"hi\" $x `y` 100%/back\\slash/zorvane"}) {
        for (const core::ProductProfile* p : {&Z, &Q}) {
            TempFolder home;
            Save(home.path(), SettingsControls{true, true, "2"}, path, *p);
            const std::string entry = home / ("autostart/" + linux_config::ProgramFileName(*p) + ".desktop");
            const std::string output = home / "validate.txt";
            const std::string command =
                std::string(DESKTOP_FILE_VALIDATE) + " '" + entry + "' > '" + output + "' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(output);
            EXPECT_EQ(ReadText(output), "") << path;
        }
    }
}

TEST(AtomicSave, LeftoversOfAKilledWriterGoAtTheNextSaveThoseOfALiveOneStay) {
    TempFolder home;
    Save(home.path(), SettingsControls{true, true, "2"});
    // No process has this id: the largest that can exist is below it.
    WriteText(home / "zorvane/.settings.ini.2147483646.Ab12Cd", "half written");
    const std::string live = home / ("zorvane/.settings.ini." + std::to_string(getppid()) + ".Ab12Cd");
    WriteText(live, "being written");
    WriteText(home / "zorvane/.settings.ini.notapid.Ab12Cd", "not ours to judge");
    Save(home.path(), SettingsControls{true, true, "3"});
    EXPECT_FALSE(fs::exists(home / "zorvane/.settings.ini.2147483646.Ab12Cd"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(home / "zorvane/.settings.ini.notapid.Ab12Cd"));
}
