#include "settings/settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace core {

std::string FailedToGetData(const std::string& name) { return "Failed to get data for '" + name + "'"; }
std::string InvalidDataType(const std::string& name) { return "Invalid data type for '" + name + "'"; }
std::string FailedToSetData(const std::string& name) { return "Failed to set data for '" + name + "'"; }

SettingsControls DefaultSettings(const ProductProfile& profile) {
    return {profile.defaultStartup, profile.defaultOnTop, std::to_string(profile.defaultCreatures)};
}

int SpinValue(const std::string& text, int min) {
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos) return min;
    std::string digits = text.substr(begin, end - begin + 1);
    size_t start = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    if (start == digits.size()) return min;
    for (size_t i = start; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return min;
    errno = 0;
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return min;
    return static_cast<int>(value);
}

int ClampSpin(int value, int min, int max) { return value < min ? min : value > max ? max : value; }

void LoadSettings(SettingsStore& store, const ProductProfile& profile, SettingsControls& controls,
                  const std::function<void(const std::string&)>& reportError) {
    // Each value on its own: one bad value must not cost the others, nor the start.
    // Answers false for a value that exists but cannot be read.
    auto read = [&](const char* name, const std::function<void(std::int32_t)>& apply) {
        if (!store.ValueExists(name)) return true;
        try {
            apply(store.ReadInteger(name));
            return true;
        } catch (const RegistryError& e) {
            reportError(e.what());
            return false;
        }
    };
    store.OpenKey(profile.settingsKey);
    // Read as "StartUp", written as "Startup": one value, since stores compare names
    // without regard to case.
    const bool startupRead = read("StartUp", [&](std::int32_t v) { controls.startup = v != 0; });
    read("OnTop", [&](std::int32_t v) { controls.onTop = v != 0; });
    read("Flies", [&](std::int32_t v) {
        controls.countText = std::to_string(ClampSpin(v, profile.minCreatures, profile.maxCreatures));
    });
    store.CloseKey();
    // Its default (checked) would write the autostart entry back at the next save, which
    // the user may have removed: the entry itself tells what the user last chose.
    if (!startupRead) {
        store.OpenKey(kRunKey);
        controls.startup = store.ValueExists(profile.runValueName);
        store.CloseKey();
    }
}

void SaveSettings(SettingsStore& store, const ProductProfile& profile, const SettingsControls& controls,
                  const std::string& exePath) {
    store.OpenKey(profile.settingsKey);
    store.WriteInteger("OnTop", controls.onTop ? 1 : 0);
    store.WriteInteger("Startup", controls.startup ? 1 : 0);
    store.WriteInteger("Flies", SpinValue(controls.countText, profile.minCreatures));
    store.CloseKey();
    store.OpenKey(kRunKey);
    if (controls.startup)
        store.WriteString(profile.runValueName, "\"" + exePath + "\"");
    else
        store.DeleteValue(profile.runValueName);
    store.CloseKey();
}

}  // namespace core
