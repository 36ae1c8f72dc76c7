/*
 * Fakes a keyed store of named values in memory for settings tests. Tests seed and inspect it with
 * put, putDword, putString, get, keyExists and valueCount, which bypass the open key. The
 * overridden calls act only on the key chosen by the last successful OpenKey, held in current_,
 * and append to log in call order. Key names are lowered for lookup; value names keep their first
 * spelling but are matched by lowering both sides.
 */
#pragma once
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "settings/settings_store.h"

// The registry semantics the settings rely on, in memory: value names compare without
// regard to case, a read is a query into a 4-byte buffer, keys can be made unwritable.
class MemoryStore : public core::SettingsStore {
public:
    enum Type { Dword = 4, String = 1, Binary = 3 };
    struct Value {
        std::string name;  // as created
        Type type;
        std::vector<unsigned char> data;
    };

    // Keys that cannot be opened or created.
    std::vector<std::string> lockedKeys;
    // Filled by OpenKey, the two writes, DeleteValue and CloseKey, including calls that then fail;
    // the seeding helpers add nothing.
    std::vector<std::string> log;  // "open K", "write N", "delete N", "close"

    void putDword(const std::string& key, const std::string& name, std::int32_t v) {
        std::vector<unsigned char> d(4);
        std::memcpy(d.data(), &v, 4);
        put(key, name, Dword, d);
    }
    void putString(const std::string& key, const std::string& name, const std::string& s) {
        std::vector<unsigned char> d(s.begin(), s.end());
        // A terminating zero is stored, so "ab" becomes 3 bytes.
        d.push_back(0);
        put(key, name, String, d);
    }
    void put(const std::string& key, const std::string& name, Type type, std::vector<unsigned char> data) {
        auto& values = keys_[lower(key)];
        Value* v = find(values, name);
        if (v) {
            v->type = type;
            v->data = std::move(data);
        } else {
            values.push_back({name, type, std::move(data)});
        }
    }
    // The pointer refers into the key's vector, so a later put that adds a value to the same key
    // can invalidate it.
    const Value* get(const std::string& key, const std::string& name) const {
        auto it = keys_.find(lower(key));
        if (it == keys_.end()) return nullptr;
        for (const Value& v : it->second)
            if (lower(v.name) == lower(name)) return &v;
        return nullptr;
    }
    bool keyExists(const std::string& key) const { return keys_.count(lower(key)) != 0; }
    size_t valueCount(const std::string& key) const {
        auto it = keys_.find(lower(key));
        return it == keys_.end() ? 0 : it->second.size();
    }

    bool OpenKey(const std::string& key) override {
        log.push_back("open " + key);
        // Cleared before the lock check, so a failed open leaves no key open and later calls act
        // as if none were opened; a locked key is also never created.
        current_.clear();
        for (const std::string& locked : lockedKeys)
            if (lower(locked) == lower(key)) return false;
        keys_[lower(key)];
        current_ = lower(key);
        return true;
    }
    bool ValueExists(const std::string& name) override {
        return !current_.empty() && find(keys_[current_], name) != nullptr;
    }
    std::int32_t ReadInteger(const std::string& name) override {
        Value* v = current_.empty() ? nullptr : find(keys_[current_], name);
        // Size is checked before type, so a string longer than 4 bytes fails with the get-data
        // error; a shorter Dword copies only its bytes into the zeroed result, e.g. 2 bytes fill
        // the low half on a little-endian host.
        if (!v || v->data.size() > 4) throw core::RegistryError(core::FailedToGetData(name));
        if (v->type != Dword) throw core::RegistryError(core::InvalidDataType(name));
        std::int32_t out = 0;
        std::memcpy(&out, v->data.data(), v->data.size());
        return out;
    }
    void WriteInteger(const std::string& name, std::int32_t value) override {
        log.push_back("write " + name);
        // Logged before the check, so a write with no open key still shows in log and then throws.
        if (current_.empty()) throw core::RegistryError(core::FailedToSetData(name));
        std::vector<unsigned char> d(4);
        std::memcpy(d.data(), &value, 4);
        putCurrent(name, Dword, d);
    }
    void WriteString(const std::string& name, const std::string& value) override {
        log.push_back("write " + name);
        if (current_.empty()) throw core::RegistryError(core::FailedToSetData(name));
        std::vector<unsigned char> d(value.begin(), value.end());
        d.push_back(0);
        putCurrent(name, String, d);
    }
    bool DeleteValue(const std::string& name) override {
        log.push_back("delete " + name);
        if (current_.empty()) return false;
        auto& values = keys_[current_];
        auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return lower(v.name) == lower(name); });
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    }
    void CloseKey() override {
        log.push_back("close");
        current_.clear();
    }

private:
    static std::string lower(std::string s) {
        // The unsigned char cast keeps std::tolower defined for bytes above 127.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static Value* find(std::vector<Value>& values, const std::string& name) {
        for (Value& v : values)
            if (lower(v.name) == lower(name)) return &v;
        return nullptr;
    }
    // Writing keeps the name's spelling of an existing value, as the registry does.
    void putCurrent(const std::string& name, Type type, std::vector<unsigned char> d) {
        auto& values = keys_[current_];
        Value* v = find(values, name);
        if (v) {
            v->type = type;
            v->data = std::move(d);
        } else {
            values.push_back({name, type, std::move(d)});
        }
    }

    std::map<std::string, std::vector<Value>> keys_;
    std::string current_;
};
