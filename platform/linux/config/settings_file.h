#pragma once
// platform/linux/config: the settings file and the XDG autostart entry, the core's
// settings store over files. Includes core/ only; no window system.
#include <functional>
#include <string>

#include "base/profile.h"
#include "ini_document.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

namespace linux_config {

// The settings store of the Linux programs, so that the core's loading and saving rules
// apply unchanged:
// - the program's settings key is the file <config home>/<program>/settings.ini, its
//   values the keys of the group [Settings] (integers in decimal);
// - the Run key is the autostart folder <config home>/autostart, and the program's Run
//   value its own entry <program>.desktop there, which starts the program at log-in.
//   No other value name is served under it, so no other file is ever touched. An entry
//   that a desktop switched off (see SwitchedOff) counts as no value; writing the value
//   rewrites an existing entry in place and switches it on; deleting it removes an entry
//   that holds only our lines, leaves one that is off as it is and switches off any
//   other, so what the user or a desktop added to it stays.
// Values written to the settings key reach the disk at CloseKey, in one atomic
// replacement of the file (of the file it links to, when settings.ini is a symbolic
// link). The autostart entry is replaced as a file of its own: a link there, perhaps
// to a system launcher, is replaced, never written through.
class SettingsFile final : public core::SettingsStore {
public:
    SettingsFile(const core::ProductProfile& profile, std::string configHome);
    // Unsaved writes are saved; a failure here is not reported (CloseKey reports it).
    ~SettingsFile() override;
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    std::string SettingsPath() const;
    std::string AutostartPath() const;
    // The program's autostart entry exists and a desktop switched it off.
    bool AutostartSwitchedOff() const;

    bool OpenKey(const std::string& key) override;
    // Under the Run key: the program's autostart entry exists and is not switched off.
    bool ValueExists(const std::string& name) override;
    // A value that is not a decimal integer is of the wrong type; one outside the 32-bit
    // range does not fit, as a registry value longer than 4 bytes.
    std::int32_t ReadInteger(const std::string& name) override;
    void WriteInteger(const std::string& name, std::int32_t value) override;
    // Under the Run key, the program's value is the command the core writes (the absolute
    // path in double quotes) and becomes the autostart entry at once.
    void WriteString(const std::string& name, const std::string& value) override;
    bool DeleteValue(const std::string& name) override;
    // Saves the settings written since OpenKey; throws "Failed to set data for '<first
    // value written>'" with the reason when the file cannot be replaced.
    void CloseKey() override;

private:
    enum class Key { None, Settings, Run };
    bool IsOwnRunValue(const std::string& name) const;
    void Save();

    const core::ProductProfile& profile_;
    const std::string configHome_;
    Key current_ = Key::None;
    IniDocument document_;
    std::string firstWritten_;  // empty while nothing waits to be saved
};

// The core's loading rules, then the desktop's switch: an autostart entry that the
// desktop switched off shows load on startup unchecked, whatever the settings say, so
// the next save keeps it off.
void LoadSettings(SettingsFile& file, const core::ProductProfile& profile, core::SettingsControls& controls,
                  const std::function<void(const std::string&)>& reportError);

}  // namespace linux_config
