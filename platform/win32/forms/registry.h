#pragma once
#include <windows.h>

#include "settings/settings_store.h"

namespace forms {

// The current user's registry, one key open at a time, every key opened with create.
class TRegistry : public core::SettingsStore {
public:
    TRegistry() = default;
    ~TRegistry() override { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    bool OpenKey(const std::string& key) override;
    bool ValueExists(const std::string& name) override;
    std::int32_t ReadInteger(const std::string& name) override;
    void WriteInteger(const std::string& name, std::int32_t value) override;
    // Written through the wide API, so a path outside the system code page survives.
    void WriteString(const std::string& name, const std::string& value) override;
    bool DeleteValue(const std::string& name) override;
    void CloseKey() override;

private:
    HKEY key_ = nullptr;
};

// The full path of the running executable, as UTF-8.
std::string ExecutablePath();

}  // namespace forms
