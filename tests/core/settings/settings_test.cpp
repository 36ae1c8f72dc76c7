/*
 * Drives the settings load and save code against MemoryStore, an in-memory registry that logs
 * opens, writes and closes and can refuse writes to listed keys. Loading starts from
 * DefaultSettings for a profile, overwrites the fields with the stored values it can read, and
 * reports each unreadable value through a callback instead of stopping. Saving writes OnTop,
 * Startup and Flies under the profile's settings key, then adds or removes the profile's entry
 * under kRunKey. Value names are matched regardless of case on load. The count is clamped to 1..99
 * on load but stored unclamped on save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory_store.h"
#include "settings/settings.h"

using core::SettingsControls;

namespace {

const core::ProductProfile& Z = core::ZorvaneProfile();
const core::ProductProfile& Q = core::QuellumProfile();
// The settings key the tests expect for Z. The key for Q is spelled out inline where it is used.
const char* kZKey = "Software\\Zorvane";

struct Loaded {
    SettingsControls controls;
    std::vector<std::string> errors;
};

// Seeding controls with the defaults means any value that is missing or rejected keeps its
// default. Errors are collected in order rather than thrown, so one test can check both the loaded
// values and the messages.
Loaded Load(MemoryStore& store, const core::ProductProfile& profile = Z) {
    Loaded out{core::DefaultSettings(profile), {}};
    core::LoadSettings(store, profile, out.controls, [&](const std::string& e) { out.errors.push_back(e); });
    return out;
}

std::string StringData(const MemoryStore::Value* v) {
    return v ? std::string(reinterpret_cast<const char*>(v->data.data())) : std::string("<none>");
}

}  // namespace

// Loading from an empty store creates the settings key but writes no values back, so the defaults
// stay unsaved until the first save.
TEST(LoadSettings, EmptyRegistryGivesDefaultsAndCreatesTheKey) {
    struct Case { const core::ProductProfile& p; const char* count; };
    // The two profiles differ only in their default count in this test: 2 for Z and 5 for Q.
    for (const Case& c : {Case{Z, "2"}, Case{Q, "5"}}) {
        MemoryStore store;
        Loaded l = Load(store, c.p);
        EXPECT_TRUE(l.controls.startup);
        EXPECT_TRUE(l.controls.onTop);
        EXPECT_EQ(l.controls.countText, c.count);
        EXPECT_TRUE(l.errors.empty());
        EXPECT_TRUE(store.keyExists(c.p.settingsKey));
        EXPECT_EQ(store.valueCount(c.p.settingsKey), 0u);
    }
}

// Each case stores a single value and the other fields keep their defaults, which is why the count
// stays "2" in the OnTop and StartUp rows. A count of 0 or -7 rises to 1 and 500 falls to 99.
// OnTop 7 loads as true, so any nonzero value means on. The three spellings of StartUp show that
// names are matched without regard to case.
TEST(LoadSettings, StoredValuesAreReadAndTheCountClamped) {
    struct Case { std::string name; std::int32_t value; bool startup, onTop; const char* count; };
    const Case cases[] = {
        {"Flies", 0, true, true, "1"},
        {"Flies", -7, true, true, "1"},
        {"Flies", 500, true, true, "99"},
        {"Flies", 7, true, true, "7"},
        {"Flies", 99, true, true, "99"},
        {"OnTop", 7, true, true, "2"},
        {"OnTop", 0, true, false, "2"},
        {"StartUp", 0, false, true, "2"},
        {"startup", 0, false, true, "2"},
        {"STARTUP", 0, false, true, "2"},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        store.putDword(kZKey, c.name, c.value);
        Loaded l = Load(store);
        EXPECT_EQ(l.controls.startup, c.startup) << c.name << "=" << c.value;
        EXPECT_EQ(l.controls.onTop, c.onTop) << c.name << "=" << c.value;
        EXPECT_EQ(l.controls.countText, c.count) << c.name << "=" << c.value;
        EXPECT_TRUE(l.errors.empty());
    }
}

// The cases show the message depends on size: the 2-byte string "1" and a 2-byte binary give
// "Invalid data type", while the 5-byte string "True" and the 8-byte binaries give "Failed to get
// data". In each case exactly one message appears and the other values still load.
TEST(LoadSettings, WrongTypeOrSizeIsReportedOnceAndTheOthersStillLoad) {
    struct Case { const char* what; const char* name; MemoryStore::Type type; std::vector<unsigned char> data; const char* error; };
    const Case cases[] = {
        {"string \"1\"", "StartUp", MemoryStore::String, {'1', 0}, "Invalid data type for 'StartUp'"},
        {"string \"True\"", "StartUp", MemoryStore::String, {'T', 'r', 'u', 'e', 0}, "Failed to get data for 'StartUp'"},
        {"8-byte binary", "StartUp", MemoryStore::Binary, {1, 2, 3, 4, 5, 6, 7, 8}, "Failed to get data for 'StartUp'"},
        {"2-byte binary", "StartUp", MemoryStore::Binary, {0, 0}, "Invalid data type for 'StartUp'"},
        {"8-byte binary", "OnTop", MemoryStore::Binary, {1, 2, 3, 4, 5, 6, 7, 8}, "Failed to get data for 'OnTop'"},
        {"string \"1\"", "Flies", MemoryStore::String, {'1', 0}, "Invalid data type for 'Flies'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as " + c.what);
        MemoryStore store;
        store.putDword(kZKey, "StartUp", 1);
        store.putDword(kZKey, "OnTop", 0);
        store.putDword(kZKey, "Flies", 9);
        store.put(kZKey, c.name, c.type, c.data);
        // The Run entry is present so that an unreadable StartUp falls back to true, as the next
        // test shows. Startup therefore reads true in every case here, including the one where
        // StartUp itself is bad.
        store.putString(core::kRunKey, "Zorvane", "\"C:\\Zorvane.exe\"");
        Loaded l = Load(store);
        EXPECT_EQ(l.errors, std::vector<std::string>{c.error});
        const SettingsControls defaults = core::DefaultSettings(Z);
        EXPECT_EQ(l.controls.startup, true);
        // OnTop and Flies were stored as 0 and 9, so they differ from the defaults only when they
        // are the value being corrupted.
        EXPECT_EQ(l.controls.onTop, std::string(c.name) == "OnTop" ? defaults.onTop : false);
        EXPECT_EQ(l.controls.countText, std::string(c.name) == "Flies" ? defaults.countText : "9");
    }
}

// The default of load-on-startup is checked: taken for an unreadable value, the next save
// would write back the autostart entry that the user had removed.
TEST(LoadSettings, AnUnreadableStartUpFollowsTheAutostartEntryAndTheNextSaveMendsIt) {
    // Runs once without and once with the Run entry, to show the fallback for StartUp follows
    // whether that entry exists.
    for (bool entry : {false, true}) {
        SCOPED_TRACE(entry ? "with the Run entry" : "without the Run entry");
        MemoryStore store;
        store.putString(kZKey, "StartUp", "1");
        if (entry) store.putString(core::kRunKey, "Zorvane", "\"C:\\Zorvane.exe\"");
        Loaded l = Load(store);
        EXPECT_EQ(l.errors, std::vector<std::string>{"Invalid data type for 'StartUp'"});
        // Startup follows the Run entry, not the built-in default. That way the save below writes
        // back what autostart actually is.
        EXPECT_EQ(l.controls.startup, entry);

        core::SaveSettings(store, Z, l.controls, "C:\\Zorvane.exe");
        const MemoryStore::Value* saved = store.get(kZKey, "Startup");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->type, MemoryStore::Dword);
        // The saved value is a 4-byte DWORD in little-endian order, so true is stored as 1, 0, 0,
        // 0.
        EXPECT_EQ(saved->data, (std::vector<unsigned char>{entry ? std::uint8_t(1) : std::uint8_t(0), 0, 0, 0}));
        EXPECT_EQ(store.get(core::kRunKey, "Zorvane") != nullptr, entry);
        // After the save rewrote StartUp as a DWORD, a fresh load must produce no errors.
        EXPECT_TRUE(Load(store).errors.empty()) << "the bad value was not mended";
    }
}

TEST(SaveSettings, WritesAllValuesInOrderThenTheQuotedRunEntry) {
    MemoryStore store;
    SettingsControls controls{true, false, "42"};
    core::SaveSettings(store, Z, controls, "C:\\Program Files\\Zorvane\\Zorvane.exe");
    // The exact log pins the order: the settings key is opened, written and closed before the Run
    // key is touched. Each key is closed before the next one is opened.
    EXPECT_EQ(store.log, (std::vector<std::string>{"open Software\\Zorvane", "write OnTop", "write Startup", "write Flies",
                                                   "close", std::string("open ") + core::kRunKey, "write Zorvane", "close"}));
    auto dword = [&](const char* name) {
        const MemoryStore::Value* v = store.get(kZKey, name);
        std::int32_t out = -1;
        if (v && v->type == MemoryStore::Dword) std::memcpy(&out, v->data.data(), 4);
        return out;
    };
    EXPECT_EQ(dword("OnTop"), 0);
    EXPECT_EQ(dword("Startup"), 1);
    EXPECT_EQ(dword("Flies"), 42);
    // The name is written as "Startup" even though loading also accepts "StartUp".
    EXPECT_EQ(store.get(kZKey, "Startup")->name, "Startup");
    // The path is quoted so that a path containing spaces, such as one under Program Files, stays
    // a single command when Windows runs it.
    EXPECT_EQ(StringData(store.get(core::kRunKey, "Zorvane")), "\"C:\\Program Files\\Zorvane\\Zorvane.exe\"");
}

// The saved count is the spin text taken as is: 150, 0 and -3 are stored unclamped. Text that is
// not a whole number, including "7x" and the int32 overflow "99999999999", is stored as 1.
// Surrounding spaces are accepted, so " 12 " gives 12.
TEST(SaveSettings, CountIsTheSpinTextUnclampedOrOneWhenNotANumber) {
    struct Case { const char* text; std::int32_t stored; };
    for (const Case& c : {Case{"150", 150}, Case{"0", 0}, Case{"-3", -3}, Case{"abc", 1}, Case{"", 1},
                          Case{"7x", 1}, Case{" 12 ", 12}, Case{"99999999999", 1}}) {
        MemoryStore store;
        core::SaveSettings(store, Q, SettingsControls{false, true, c.text}, "C:\\q.exe");
        std::int32_t out = -1;
        std::memcpy(&out, store.get("Software\\QuellumPro", "Flies")->data.data(), 4);
        EXPECT_EQ(out, c.stored) << '"' << c.text << '"';
    }
}

// Only the profile's own entry under kRunKey is removed and other entries are left alone. The
// second save, with the entry already gone, must not throw.
TEST(SaveSettings, StartupUncheckedRemovesTheRunEntryAndMissingOneIsNoError) {
    MemoryStore store;
    store.putString(core::kRunKey, "QuellumPro", "\"C:\\old.exe\"");
    store.putString(core::kRunKey, "Other", "keep me");
    core::SaveSettings(store, Q, SettingsControls{false, true, "5"}, "C:\\q.exe");
    EXPECT_EQ(store.get(core::kRunKey, "QuellumPro"), nullptr);
    EXPECT_NE(store.get(core::kRunKey, "Other"), nullptr);
    EXPECT_NO_THROW(core::SaveSettings(store, Q, SettingsControls{false, true, "5"}, "C:\\q.exe"));
}

// With the settings key locked, the first write (OnTop) fails and the save stops before it reaches
// the Run key. With the Run key locked, the settings are already written when the Run entry fails.
TEST(SaveSettings, FailuresNameTheFirstValueThatCouldNotBeWritten) {
    struct Case {
        std::string locked;
        const char* error;
        const char* written;      // a value the save wrote before the failure, or null
        const char* notWritten;   // under the Run key: a value it must not have reached
    };
    const Case cases[] = {
        {kZKey, "Failed to set data for 'OnTop'", nullptr, "Zorvane"},
        {core::kRunKey, "Failed to set data for 'Zorvane'", "Flies", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked);
        MemoryStore store;
        store.lockedKeys = {c.locked};
        try {
            core::SaveSettings(store, Z, core::DefaultSettings(Z), "C:\\z.exe");
            ADD_FAILURE() << "no error";
        } catch (const core::RegistryError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        if (c.notWritten) EXPECT_EQ(store.get(core::kRunKey, c.notWritten), nullptr) << "the rest must not run";
        if (c.written) EXPECT_NE(store.get(kZKey, c.written), nullptr) << "the settings are saved before the Run entry";
        SettingsControls off{false, true, "2"};
        // With startup off, the save deletes the Run entry instead of writing it, and a refused
        // delete on the locked Run key raises no error.
        if (c.locked == core::kRunKey)
            EXPECT_NO_THROW(core::SaveSettings(store, Z, off, "C:\\z.exe")) << "a delete fails silently";
    }
}

// SpinValue accepts an optional sign, leading zeros and decimal digits only. Anything else, an
// empty string, or a value beyond int32 such as 2147483648 gives the fallback passed as the second
// argument, here 1. ClampSpin limits to the closed range [1, 99].
TEST(SpinValue, DecimalIntegerOrTheMinimum) {
    struct Case { const char* text; int value; };
    for (const Case& c : {Case{"5", 5}, Case{"-5", -5}, Case{"+5", 5}, Case{"007", 7}, Case{"$10", 1}, Case{"0x10", 1},
                          Case{"1.5", 1}, Case{"", 1}, Case{" ", 1}, Case{"-", 1}, Case{"2147483647", 2147483647},
                          Case{"2147483648", 1}})
        EXPECT_EQ(core::SpinValue(c.text, 1), c.value) << '"' << c.text << '"';
    EXPECT_EQ(core::ClampSpin(0, 1, 99), 1);
    EXPECT_EQ(core::ClampSpin(150, 1, 99), 99);
    EXPECT_EQ(core::ClampSpin(42, 1, 99), 42);
}
