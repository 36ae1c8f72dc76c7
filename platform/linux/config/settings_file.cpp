/*
 * Serves the core's registry-style settings store over two files: the [Settings] group of
 * settings.ini and the program's autostart entry. OpenKey chooses which one later calls address;
 * settings writes gather in an IniDocument and reach the disk only in CloseKey, while Run-key
 * writes and deletes change the autostart entry at once. OpenKey closes any open key first, and
 * the destructor closes the last one.
 */
#include "settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "atomic_file.h"
#include "desktop_entry.h"
#include "settings/settings.h"

namespace linux_config {
namespace {

constexpr char kGroup[] = "Settings";
constexpr mode_t kSettingsMode = 0600;
constexpr mode_t kEntryMode = 0644;

bool IsDecimal(const std::string& text) {
    // An optional sign then one or more digits, so "", "+" and "1.5" fail.
    const std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > start &&
           std::all_of(text.begin() + static_cast<long>(start), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The core writes the program's path in double quotes; the entry needs the bare path.
std::string PathOfCommand(const std::string& command) {
    // One pair of surrounding quotes is stripped; the text inside is left as it is.
    if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
        return command.substr(1, command.size() - 2);
    return command;
}

}  // namespace

SettingsFile::SettingsFile(const core::ProductProfile& profile, std::string configHome)
    : profile_(profile), configHome_(std::move(configHome)) {}

SettingsFile::~SettingsFile() {
    try {
        CloseKey();
    } catch (...) {
    }
}

std::string SettingsFile::SettingsPath() const {
    return configHome_ + "/" + core::LowerCaseName(profile_) + "/settings.ini";
}

std::string SettingsFile::AutostartPath() const {
    return configHome_ + "/autostart/" + core::LowerCaseName(profile_) + ".desktop";
}

bool SettingsFile::IsOwnRunValue(const std::string& name) const {
    return current_ == Key::Run && SameName(name, profile_.runValueName);
}

bool SettingsFile::OpenKey(const std::string& key) {
    // Closing first saves what the previous key left pending, and may throw its error.
    CloseKey();
    if (SameName(key, profile_.settingsKey)) {
        current_ = Key::Settings;
        document_ = IniDocument();
        try {
            // Made at start, as the registry key is: the folder is there for the first save.
            MakeFolders(configHome_ + "/" + core::LowerCaseName(profile_));
            std::string text;
            // A missing file leaves the document empty, so every value reads as absent.
            if (ReadWholeFile(SettingsPath(), text)) document_ = IniDocument(text);
        } catch (const std::system_error&) {
            return false;  // nothing to read; a save will say what is wrong
        }
        return true;
    }
    if (SameName(key, core::kRunKey)) {
        current_ = Key::Run;
        return true;
    }
    return false;
}

bool SettingsFile::AutostartSwitchedOff() const {
    std::string text;
    try {
        return ReadWholeFile(AutostartPath(), text) && SwitchedOff(text);
    } catch (const std::system_error&) {
        return false;
    }
}

bool SettingsFile::ValueExists(const std::string& name) {
    if (current_ == Key::Settings) return document_.Get(kGroup, name).has_value();
    if (!IsOwnRunValue(name)) return false;
    std::string text;
    try {
        if (!ReadWholeFile(AutostartPath(), text)) return false;
    } catch (const std::system_error&) {
        return false;
    }
    return !SwitchedOff(text);
}

std::int32_t SettingsFile::ReadInteger(const std::string& name) {
    if (current_ != Key::Settings) {
        // The program's own Run value exists but is text, so it is reported as the wrong type
        // rather than as missing.
        if (IsOwnRunValue(name) && ValueExists(name)) throw core::RegistryError(core::InvalidDataType(name));
        throw core::RegistryError(core::FailedToGetData(name));
    }
    const auto text = document_.Get(kGroup, name);
    if (!text) throw core::RegistryError(core::FailedToGetData(name));
    if (!IsDecimal(*text)) throw core::RegistryError(core::InvalidDataType(name));
    // errno is cleared so only this call's ERANGE counts. Example: 2147483648 is decimal but above
    // INT32_MAX, so it fails as not fitting, while 12a fails as the wrong type.
    errno = 0;
    const long long value = std::strtoll(text->c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) throw core::RegistryError(core::FailedToGetData(name));
    return static_cast<std::int32_t>(value);
}

void SettingsFile::WriteInteger(const std::string& name, std::int32_t value) {
    if (current_ != Key::Settings) throw core::RegistryError(core::FailedToSetData(name));
    document_.Set(kGroup, name, std::to_string(value));
    // Only the first name written is kept, for CloseKey's message; the value itself stays in
    // memory.
    if (firstWritten_.empty()) firstWritten_ = name;
}

void SettingsFile::WriteString(const std::string& name, const std::string& value) {
    if (current_ == Key::Settings) {
        // A line break would end the value's line in the file and start another.
        if (value.find_first_of("\r\n") != std::string::npos)
            throw core::RegistryError(core::FailedToSetData(name) + ": a value must stay on one line");
        document_.Set(kGroup, name, value);
        if (firstWritten_.empty()) firstWritten_ = name;
        return;
    }
    if (!IsOwnRunValue(name)) throw core::RegistryError(core::FailedToSetData(name));
    try {
        std::string existing;
        // A missing entry leaves existing empty, so a new entry is built.
        ReadWholeFile(AutostartPath(), existing);
        const std::string entry = AutostartEntry(profile_, PathOfCommand(value), existing);
        MakeFolders(configHome_ + "/autostart");
        ReplaceFileAtomically(AutostartPath(), entry, kEntryMode);
    } catch (const UnreadableEntry& e) {
        // UnreadableEntry is caught before std::exception so its message says the entry was not
        // touched; UnusablePath and file errors take the general message.
        throw core::RegistryError(core::FailedToSetData(name) + ": " + AutostartPath() + " is " + e.what() +
                                  "; it was left as it is");
    } catch (const std::exception& e) {
        throw core::RegistryError(core::FailedToSetData(name) + ": " + e.what());
    }
}

bool SettingsFile::DeleteValue(const std::string& name) {
    if (current_ == Key::Settings) {
        const bool removed = document_.Remove(kGroup, name);
        if (removed && firstWritten_.empty()) firstWritten_ = name;
        return removed;
    }
    if (!IsOwnRunValue(name)) return false;
    try {
        std::string text;
        // No entry, or one already switched off, is nothing to delete and is left as it is.
        if (!ReadWholeFile(AutostartPath(), text) || SwitchedOff(text)) return false;
        // An entry holding only what AutostartEntry writes can go; any other is kept and switched
        // off, so added lines survive.
        if (OnlyOurLines(text)) return RemoveFileDurably(AutostartPath());
        ReplaceFileAtomically(AutostartPath(), SwitchedOffEntry(text), kEntryMode);
        return true;
    } catch (const std::exception&) {
        return false;  // an entry that cannot be read or rewritten is left as it is
    }
}

void SettingsFile::CloseKey() {
    const bool pending = current_ == Key::Settings && !firstWritten_.empty();
    // The key is closed and firstWritten_ cleared before the save, so a failed save is reported
    // once and not tried again by the destructor.
    current_ = Key::None;
    if (!pending) return;
    const std::string name = firstWritten_;
    firstWritten_.clear();
    try {
        MakeFolders(configHome_ + "/" + core::LowerCaseName(profile_));
        // Written through a symbolic link, so a settings file linked in from elsewhere stays
        // linked; only std::system_error becomes a RegistryError.
        ReplaceFileAtomically(FollowLinks(SettingsPath()), document_.Text(), kSettingsMode);
    } catch (const std::system_error& e) {
        throw core::RegistryError(core::FailedToSetData(name) + ": " + e.what());
    }
}

void LoadSettings(SettingsFile& file, const core::ProductProfile& profile, core::SettingsControls& controls,
                  const std::function<void(const std::string&)>& reportError) {
    core::LoadSettings(file, profile, controls, reportError);
    if (file.AutostartSwitchedOff()) controls.startup = false;
}

}  // namespace linux_config
