#pragma once
// core/settings: the settings rules over an abstract key/value store. Portable;
// includes core/base only.
#include <functional>
#include <string>

#include "base/profile.h"
#include "settings/settings_store.h"

namespace core {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The three settings as the settings window's controls hold them.
struct SettingsControls {
    bool startup;
    bool onTop;
    std::string countText;  // the spin box's text; may hold anything while the user types
};

SettingsControls DefaultSettings(const ProductProfile& profile);

// The spin box's value: its text read as a decimal integer, min when it is not one.
int SpinValue(const std::string& text, int min);
int ClampSpin(int value, int min, int max);

// Reads the stored settings into controls. A value of the wrong type or size is reported
// once through reportError and keeps its default; the others still load. An unreadable
// load-on-startup value instead takes the state of the autostart entry: checked when the
// program's entry under the Run key exists.
void LoadSettings(SettingsStore& store, const ProductProfile& profile, SettingsControls& controls,
                  const std::function<void(const std::string&)>& reportError);

// Writes all three values and the autostart entry (the exe's path in double quotes, so a
// path with spaces cannot start another program). Throws RegistryError on the first failure.
void SaveSettings(SettingsStore& store, const ProductProfile& profile, const SettingsControls& controls,
                  const std::string& exePath);

}  // namespace core
