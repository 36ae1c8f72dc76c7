#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace core {

// A registry operation that failed; the message names the value ("Failed to get data for 'Flies'").
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registry as the settings use it: one current key at a time under the current user.
// The Windows registry implements it in the Windows programs, the settings file below
// $XDG_CONFIG_HOME in the Linux ones, an in-memory map in the tests. Value names are
// compared without regard to case, as the registry compares them.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Creates the key when missing and makes it current; answers success.
    virtual bool OpenKey(const std::string& key) = 0;
    // True when the current key answers a query of the value's type and size.
    virtual bool ValueExists(const std::string& name) = 0;
    // Throws RegistryError: "Failed to get data for '%s'" when the query fails (data longer
    // than 4 bytes, say), "Invalid data type for '%s'" when the value is not a REG_DWORD.
    virtual std::int32_t ReadInteger(const std::string& name) = 0;
    // REG_DWORD; throws "Failed to set data for '%s'" when refused or no key is current.
    virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
    // REG_SZ (UTF-8 here); same failure as WriteInteger.
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    // Answers success, never throws.
    virtual bool DeleteValue(const std::string& name) = 0;
    virtual void CloseKey() = 0;
};

std::string FailedToGetData(const std::string& name);
std::string InvalidDataType(const std::string& name);
std::string FailedToSetData(const std::string& name);

}  // namespace core
