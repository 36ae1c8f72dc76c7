/*
 * Implements the settings store on one open key under HKEY_CURRENT_USER. OpenKey closes any
 * previous key and creates the requested one if it is missing; the value calls then act on that
 * key. Integer reads and writes, and string writes, throw RegistryError on any failure, while
 * ValueExists and DeleteValue answer false, also when no key is open.
 */
#include "forms/registry.h"

#include <vector>

#include "forms/text.h"

namespace forms {

bool TRegistry::OpenKey(const std::string& key) {
    CloseKey();
    HKEY opened = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    if (result != ERROR_SUCCESS) return false;
    key_ = opened;
    return true;
}

bool TRegistry::ValueExists(const std::string& name) {
    if (!key_) return false;
    DWORD type = 0, size = 0;
    return RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
    std::int32_t value = 0;
    DWORD type = 0, size = sizeof value;
    // The buffer holds four bytes, so a longer value fails the query and throws, as does a missing
    // key or value.
    if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                     ERROR_SUCCESS)
        throw core::RegistryError(core::FailedToGetData(name));
    // The type is checked after the read, so a four-byte value of another type is also refused.
    if (type != REG_DWORD) throw core::RegistryError(core::InvalidDataType(name));
    return value;
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    DWORD data = static_cast<DWORD>(value);
    if (!key_ || RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) !=
                     ERROR_SUCCESS)
        throw core::RegistryError(core::FailedToSetData(name));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    std::wstring data = widen(value);
    // The byte count includes the terminating null: for example, "abc" is 4 wide characters, which
    // is 8 bytes.
    DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (!key_ || RegSetValueExW(key_, widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                bytes) != ERROR_SUCCESS)
        throw core::RegistryError(core::FailedToSetData(name));
}

bool TRegistry::DeleteValue(const std::string& name) {
    return key_ && RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
}

void TRegistry::CloseKey() {
    if (key_) {
        RegCloseKey(key_);
        key_ = nullptr;
    }
}

std::string ExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A count equal to the buffer size means the path was cut short, so the buffer doubles and
        // the call repeats: 260, then 520, and so on.
        if (n < buffer.size()) return narrow(std::wstring(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace forms
