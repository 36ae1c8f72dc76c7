// The settings file and the autostart entry through the core's own loading and saving.
#include <gtest/gtest.h>
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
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

// Two profiles whose files sit side by side, each in a folder named by its lower-case name and
// with its own autostart file name.
const core::ProductProfile& Z = core::ZorvaneProfile();
const core::ProductProfile& Q = core::QuellumProfile();

// One load's outcome: the controls as the load left them and every message passed to the error
// callback, in order.
struct Loaded {
    SettingsControls controls;
    std::vector<std::string> errors;
};

// Starts from the profile's defaults, so any value the file lacks or cannot supply stays at its
// default; each call builds a fresh store, as a new start of the program would.
Loaded Load(const std::string& home, const core::ProductProfile& profile = Z) {
    Loaded out{core::DefaultSettings(profile), {}};
    SettingsFile store(profile, home);
    linux_config::LoadSettings(store, profile, out.controls, [&](const std::string& e) { out.errors.push_back(e); });
    return out;
}

// Each call makes and drops its own store, so consecutive saves and loads meet only through the
// files on disk.
void Save(const std::string& home, const SettingsControls& controls, const std::string& exe = "/usr/games/zorvane",
          const core::ProductProfile& profile = Z) {
    SettingsFile store(profile, home);
    core::SaveSettings(store, profile, controls, exe);
}

// Compares all three controls; the tests' braced SettingsControls list them as startup, onTop,
// countText.
bool Same(const SettingsControls& a, const SettingsControls& b) {
    return a.startup == b.startup && a.onTop == b.onTop && a.countText == b.countText;
}

}  // namespace

// Loading creates the program's folder but writes nothing into it and creates no autostart folder,
// for both profiles.
TEST(SettingsFile, FirstLoadGivesTheDefaultsAndMakesOnlyTheFolder) {
    for (const core::ProductProfile* p : {&Z, &Q}) {
        TempFolder home;
        const Loaded l = Load(home.path(), *p);
        EXPECT_TRUE(Same(l.controls, core::DefaultSettings(*p))) << p->programName;
        EXPECT_TRUE(l.errors.empty());
        const std::string folder = home / core::LowerCaseName(*p);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_FALSE(fs::exists(home / "autostart"));
    }
}

TEST(SettingsFile, SavedValuesLoadBackAndTheFileIsPlain) {
    TempFolder home;
    Save(home.path(), SettingsControls{false, false, "42"});
    // Keys come out as OnTop, Startup, Flies in a new [Settings] group, with booleans as 0 or 1.
    EXPECT_EQ(ReadText(home / "zorvane/settings.ini"), "[Settings]\nOnTop=0\nStartup=0\nFlies=42\n");
    // Only owner read and write, 0600, are set on the settings file.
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
    // Saving Quellum left Zorvane's file as the earlier save wrote it.
    EXPECT_TRUE(Same(Load(home.path()).controls, SettingsControls{true, true, "7"}));
}

TEST(SettingsFile, StoredValuesFollowTheRulesAndABadOneIsReportedOnceThenMended) {
    struct Case {
        const char* line;
        SettingsControls loaded;
        const char* error;  // "" when none
    };
    // Flies is clamped into 1 to 99 silently (0 and -7 give 1, 500 gives 99) and a leading + is
    // accepted; any nonzero OnTop is on; key names match without case. Text that is no integer
    // reports an invalid type, a number beyond int's range a failed read; either keeps the
    // default.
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
        // The tested line sits between a comment and another group, so the save can be checked for
        // keeping both.
        WriteText(home / "zorvane/settings.ini", std::string("# kept\n[Settings]\n") + c.line + "\n[Mine]\nx=1\n");
        const Loaded l = Load(home.path());
        EXPECT_TRUE(Same(l.controls, c.loaded)) << c.line << " -> " << l.controls.startup << l.controls.onTop << " "
                                                << l.controls.countText;
        // An empty error text in the table means the load must report nothing.
        const std::vector<std::string> expected = *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        EXPECT_EQ(l.errors, expected) << c.line;

        // Saving what was loaded replaces the bad value, so the reload finds no error: each bad
        // value is reported only until the next save.
        Save(home.path(), l.controls);
        const Loaded again = Load(home.path());
        EXPECT_TRUE(again.errors.empty()) << c.line << ": mended by the save";
        EXPECT_TRUE(Same(again.controls, l.controls)) << c.line;
        const std::string text = ReadText(home / "zorvane/settings.ini");
        EXPECT_EQ(text.find("# kept\n"), 0u) << text;
        EXPECT_NE(text.find("[Mine]\nx=1\n"), std::string::npos) << "another group survives: " << text;
    }
}

// With our autostart entry present, an unreadable StartUp is taken as on, and the error is still
// reported.
TEST(SettingsFile, AnUnreadableStartUpIsCheckedWhenOurAutostartEntryExists) {
    TempFolder home;
    Save(home.path(), SettingsControls{true, true, "3"});
    WriteText(home / "zorvane/settings.ini", "[Settings]\nOnTop=1\nStartUp=yes\nFlies=3\n");
    const Loaded l = Load(home.path());
    EXPECT_TRUE(l.controls.startup);
    EXPECT_EQ(l.errors, std::vector<std::string>{"Invalid data type for 'StartUp'"});
}

// The bytes hold no group header or key, so the load finds no values and reports no error; a save
// afterwards still gives a file that loads back.
TEST(SettingsFile, AFileThatIsNotIniLoadsNothingAndTheSaveKeepsItsLines) {
    TempFolder home;
    // The explicit length 16 keeps the two NUL bytes, where a plain C string would end.
    const std::string junk("\x89PNG\r\n\x1a\n\0\0binary", 16);
    WriteText(home / "zorvane/settings.ini", junk);
    const Loaded l = Load(home.path());
    EXPECT_TRUE(Same(l.controls, core::DefaultSettings(Z)));
    EXPECT_TRUE(l.errors.empty());
    Save(home.path(), SettingsControls{true, false, "3"});
    EXPECT_TRUE(Same(Load(home.path()).controls, SettingsControls{true, false, "3"}));
}

// A settings file reached through a symlink is updated in its target and the link stays; an
// autostart entry reached through a link becomes a file of its own and its target is untouched.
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
    // Flies is replaced where it stood and the missing keys follow it, while the comment above the
    // group is kept.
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
    // A file where a folder belongs makes the save fail; settings are written before the autostart
    // entry, so blocking the first stops the second, and blocking the second leaves the first
    // saved.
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
            // The message must begin with the failing value's name and must also contain the
            // blocked path.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(home / c.blocked), std::string::npos) << e.what();
        }
        if (c.absent) EXPECT_FALSE(fs::exists(home / c.absent)) << "the autostart entry comes after the settings";
        if (c.exists) EXPECT_TRUE(fs::exists(home / c.exists)) << "the settings are saved before the entry";
        // Unticking with the autostart folder blocked is tried too: the failed removal raises
        // nothing.
        if (std::string(c.blocked) == "autostart")
            EXPECT_NO_THROW(Save(home.path(), SettingsControls{false, true, "2"})) << "a removal fails silently";
    }
}

TEST(Autostart, CheckedWritesTheEntryUncheckedRemovesItAndNothingElseIsTouched) {
    TempFolder home;
    // Another name, a hidden name shaped like a temporary, and our name in another case; writing
    // and removing ours must leave all three alone.
    const std::vector<std::string> others = {"autostart/other.desktop",
                                             "autostart/.zorvane.desktop.1.abcdef", "autostart/Zorvane.desktop"};
    for (const std::string& other : others) WriteText(home / other, "not ours\n");

    Save(home.path(), SettingsControls{true, true, "2"}, "/opt/zorvane/bin/zorvane");
    // The whole entry as written fresh: Exec holds the quoted path, TryExec the bare one.
    EXPECT_EQ(ReadText(home / "autostart/zorvane.desktop"),
              "[Desktop Entry]\nType=Application\nName=Zorvane\nComment=Butterflies flutter about the desktop\n"
              "Exec=\"/opt/zorvane/bin/zorvane\"\nTryExec=/opt/zorvane/bin/zorvane\nIcon=zorvane\nTerminal=false\n");
    // The entry is 0644: readable by all, writable only by the owner.
    EXPECT_EQ(fs::status(home / "autostart/zorvane.desktop").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    Save(home.path(), SettingsControls{false, true, "2"});
    EXPECT_FALSE(fs::exists(home / "autostart/zorvane.desktop"));
    // Unticking again, with no entry left, is no error.
    EXPECT_NO_THROW(Save(home.path(), SettingsControls{false, true, "2"})) << "nothing to remove is no error";

    Save(home.path(), SettingsControls{true, true, "5"}, "/usr/games/quellum", Q);
    EXPECT_NE(ReadText(home / "autostart/quellum.desktop").find("Exec=\"/usr/games/quellum\"\n"), std::string::npos);
    Save(home.path(), SettingsControls{false, true, "5"}, "/usr/games/quellum", Q);
    EXPECT_FALSE(fs::exists(home / "autostart/quellum.desktop"));

    for (const std::string& other : others) EXPECT_EQ(ReadText(home / other), "not ours\n") << other;
}

// Through the run key only the program's own value exists: another desktop file is invisible,
// cannot be written and is not deleted, while the program's own name matches in any case.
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

// Every form of the desktop's switch against the settings file's Startup. An entry
// that is switched off shows unchecked whatever Startup says, and a save that leaves it
// unchecked leaves the entry exactly as it was, still listed (off) in the desktop's own
// autostart settings; ticking it switches it on again.
TEST(Autostart, TheDesktopsSwitchWinsAtLoadStaysAfterOurSaveAndTickingSwitchesItOn) {
    // The entry exactly as a plain save writes it; the other forms add one line to it.
    const std::string ours = linux_config::AutostartEntry(Z, "/usr/games/zorvane");
    struct Entry {
        const char* name;
        std::optional<std::string> text;  // none: no entry
        bool off;
    };
    // Off only for a false switch inside [Desktop Entry]: Hidden=true, or an Autostart-enabled of
    // false or 0; Hidden=false, an enabled true, or Hidden=true under another group leave it on.
    const Entry entries[] = {
        {"absent", std::nullopt, false},
        {"plain", ours, false},
        {"Hidden=true", ours + "Hidden=true\n", true},
        {"X-GNOME-Autostart-enabled=false", ours + "X-GNOME-Autostart-enabled=false\n", true},
        {"X-MATE-Autostart-enabled=false", ours + "X-MATE-Autostart-enabled=false\n", true},
        {"X-GNOME-Autostart-enabled=0 (as GLib reads it)", ours + "X-GNOME-Autostart-enabled=0\n", true},
        {"Hidden=false", ours + "Hidden=false\n", false},
        {"X-MATE-Autostart-enabled=true", ours + "X-MATE-Autostart-enabled=true\n", false},
        {"Hidden=true in another group", ours + "[Desktop Action x]\nHidden=true\n", false},
    };
    // With no Startup line, the stored choice counts as on.
    const struct {
        const char* line;  // nullptr: no Startup in settings.ini
        bool startup;
    } stored[] = {{nullptr, true}, {"Startup=1", true}, {"Startup=0", false}};

    for (const Entry& e : entries) {
        for (const auto& s : stored) {
            SCOPED_TRACE(std::string(e.name) + ", " + (s.line ? s.line : "no Startup"));
            TempFolder home;
            const std::string entry = home / "autostart/zorvane.desktop";
            WriteText(home / "zorvane/settings.ini",
                      std::string("[Settings]\nFlies=3\n") + (s.line ? s.line : "") + "\n");
            if (e.text) WriteText(entry, *e.text);
            // Checked only when the settings say on and the desktop has not switched the entry
            // off; a plain entry with Startup=0 gives false, and so does Hidden=true with
            // Startup=1.
            const bool expected = s.startup && !e.off;

            const Loaded l = Load(home.path());
            EXPECT_EQ(l.controls.startup, expected);
            EXPECT_TRUE(l.errors.empty());

            Save(home.path(), l.controls);
            // After an unticked save, a switched-off entry stays byte for byte, an on entry that
            // differs from ours stays but is switched off, and one equal to ours is removed; when
            // checked, the entry must exist.
            if (e.off)
                EXPECT_EQ(ReadText(entry), *e.text) << "the desktop's switched-off entry is left as it was";
            else if (!expected && e.text && *e.text != ours)
                EXPECT_TRUE(linux_config::SwitchedOff(ReadText(entry))) << "lines not ours stay, switched off";
            else
                EXPECT_EQ(fs::exists(entry), expected);
            EXPECT_EQ(Load(home.path()).controls.startup, expected) << "after the save and a new start";

            // Ticking must then leave an entry that is on, holds our Exec and loads as checked,
            // whatever form it had before.
            Save(home.path(), SettingsControls{true, true, "3"});
            const std::string ticked = ReadText(entry);
            EXPECT_FALSE(linux_config::SwitchedOff(ticked)) << ticked;
            EXPECT_NE(ticked.find("Exec=\"/usr/games/zorvane\"\n"), std::string::npos) << ticked;
            EXPECT_TRUE(Load(home.path()).controls.startup);
        }
    }
}

// Ticking rewrites only our keys: Exec in place, losing its arguments, a switch line flipped where
// it stands, and Comment, TryExec, Icon and Terminal added after the group's last key, before the
// trailing comment; translations, the delay and the other group stay.
TEST(Autostart, RewritesKeepEveryLineWeDidNotWrite) {
    const std::string before =
        "# Made in the desktop's autostart settings\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Zorvane\n"
        "Name[fr]=Papillons\n"
        "Comment[de]=Schmetterlinge\n"
        "Exec=/old/place/zorvane --count 3\n"
        "X-GNOME-Autostart-Delay=10\n"
        "%s"
        "# and this\n"
        "\n"
        "[Desktop Action Extra]\n"
        "Name=Extra\n"
        "Exec=zorvane --extra\n";
    const std::string rewritten =
        "# Made in the desktop's autostart settings\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Zorvane\n"
        "Name[fr]=Papillons\n"
        "Comment[de]=Schmetterlinge\n"
        "Exec=\"/usr/games/zorvane\"\n"
        "X-GNOME-Autostart-Delay=10\n"
        "%s"
        "Comment=Butterflies flutter about the desktop\n"
        "TryExec=/usr/games/zorvane\n"
        "Icon=zorvane\n"
        "Terminal=false\n"
        "%s"
        "# and this\n"
        "\n"
        "[Desktop Action Extra]\n"
        "Name=Extra\n"
        "Exec=zorvane --extra\n";
    // Fills the first %s with a and a second one, if present, with b, which defaults to empty; so
    // before gets its one switch line, and a ticked rewrite gets it with nothing after our keys.
    auto with = [](std::string text, const std::string& a, const std::string& b = "") {
        text.replace(text.find("%s"), 2, a);
        if (text.find("%s") != std::string::npos) text.replace(text.find("%s"), 2, b);
        return text;
    };
    struct Case {
        const char* name;
        std::string off, on;     // the switch lines as the desktop left them, then as ticking leaves them
        std::string unticked;    // the entry after an unticked save of the ticked one
    };
    // Unticking turns the entry's own switch off again; an entry without one gets Hidden=true
    // after our keys.
    const Case cases[] = {
        {"GNOME's switch", "X-GNOME-Autostart-enabled=false\n", "X-GNOME-Autostart-enabled=true\n",
         with(rewritten, "X-GNOME-Autostart-enabled=false\n")},
        {"Hidden", "Hidden=true\n", "Hidden=false\n", with(rewritten, "Hidden=true\n")},
        // Switched on by hand, not by a desktop: off by Hidden, nothing lost.
        {"no switch", "", "", with(rewritten, "", "Hidden=true\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        const std::string entry = home / "autostart/zorvane.desktop";
        WriteText(entry, with(before, c.off));
        Save(home.path(), SettingsControls{true, true, "2"});
        EXPECT_EQ(ReadText(entry), with(rewritten, c.on));
        Save(home.path(), SettingsControls{false, true, "2"});
        EXPECT_EQ(ReadText(entry), c.unticked);
        EXPECT_FALSE(Load(home.path()).controls.startup);
    }
}

TEST(Autostart, AnEntryThatIsNotADesktopEntryIsAClearErrorAndStaysAsItIs) {
    // Each text breaks desktop-entry form: binary bytes, a key before any group, another group
    // first, a line with no '=', and a value that is not valid UTF-8.
    const std::string cases[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0binary", 16),
        "Exec=zorvane\n[Desktop Entry]\nType=Application\n",
        "[Other]\nX=1\n[Desktop Entry]\nType=Application\n",
        "[Desktop Entry]\nType=Application\nthis line is no key\nX-Mine=1\n",
        std::string("[Desktop Entry]\nName=\xff\n"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        TempFolder home;
        const std::string entry = home / "autostart/zorvane.desktop";
        WriteText(entry, text);
        try {
            Save(home.path(), SettingsControls{true, true, "4"});
            FAIL() << "no error";
        } catch (const core::RegistryError& e) {
            // The message names the value and the entry's full path.
            const std::string expected = "Failed to set data for 'Zorvane': " + entry + " is not a desktop entry";
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
        EXPECT_EQ(ReadText(entry), text);
        EXPECT_EQ(Load(home.path()).controls.countText, "4") << "the settings were saved before";
        // An unticked save raises nothing and, like the failed ticked one, leaves the entry's
        // bytes unchanged.
        EXPECT_NO_THROW(Save(home.path(), SettingsControls{false, true, "4"}));
        EXPECT_EQ(ReadText(entry), text) << "an unchecked save leaves it too";
    }
}

TEST(Autostart, APathTheEntryCannotHoldIsAClearErrorAndWritesNothing) {
    // Refused before any entry is written: relative and empty paths, bytes that are not valid
    // UTF-8, and a control character.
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
    // The path is quoted and a quote, backslash, $ or backtick gets a backslash; then, as a
    // desktop-entry string, every backslash doubles, % doubles, and a real tab is written as the
    // two characters \t. So a quote ends as two backslashes and the quote, and one backslash as
    // four.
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
    // The script writes $0, the path it was started by, so the marker shows whether the launcher
    // passed the path whole.
    WriteText(path, "#!/bin/sh\necho \"$0\" > '" + marker + "'\n");
    // owner_all gives 0700, making the script executable for its owner.
    fs::permissions(path, fs::perms::owner_all);
}

// Polls every 10 ms up to 1000 times, about ten seconds, as the launched program runs apart from
// the test; an empty file still counts as not written.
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
    // Unlike the ExecValue table, the folders include a newline, and each case uses a fresh home.
    for (const char* folder : folders) {
        TempFolder home;
        const std::string program = home / (std::string(folder) + "/zorvane");
        const std::string marker = home / "ran";
        MakeMarkerProgram(program, marker);
        Save(home.path(), SettingsControls{true, true, "2"}, program);

        // Null when GLib rejects the file, for instance when TryExec names no program it can find.
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename((home / "autostart/zorvane.desktop").c_str());
        ASSERT_NE(info, nullptr) << "entry refused (TryExec?) for " << folder;
        GError* error = nullptr;
        const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        EXPECT_TRUE(launched) << (error ? error->message : "") << " for " << folder;
        if (error) g_error_free(error);
        g_object_unref(info);
        ASSERT_TRUE(WaitForFile(marker)) << "the program did not run for " << folder;
        // echo ends with a newline, so the marker holds the path followed by one newline.
        EXPECT_EQ(ReadText(marker), program + "\n") << folder;
    }
}

TEST(Autostart, TheEntryPassesDesktopFileValidate) {
    // DESKTOP_FILE_VALIDATE is a macro holding the tool's path; without the tool the test is
    // skipped.
    if (!fs::exists(DESKTOP_FILE_VALIDATE)) GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const char* path : {"/usr/games/zorvane", "/opt/say \"hi\" $x `y` 100%/back\\slash/zorvane"}) {
        for (const core::ProductProfile* p : {&Z, &Q}) {
            TempFolder home;
            Save(home.path(), SettingsControls{true, true, "2"}, path, *p);
            const std::string entry = home / ("autostart/" + core::LowerCaseName(*p) + ".desktop");
            const std::string output = home / "validate.txt";
            const std::string command =
                std::string(DESKTOP_FILE_VALIDATE) + " '" + entry + "' > '" + output + "' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(output);
            // Exit status 0 alone would allow warnings; empty output demands none, for both paths
            // and both profiles.
            EXPECT_EQ(ReadText(output), "") << path;
        }
    }
}

// Temporaries are named .settings.ini.<pid>.<suffix>: a save deletes those whose process is gone,
// keeps one of a running process (here the test's parent), and leaves names without a number.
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
