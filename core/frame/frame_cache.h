#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace core {

// Prepared frames by name and size: each is made on first use and kept for the life of
// the cache, so a presentation costs a lookup instead of a decode, a conversion and, on
// a scaled screen, a resize.
template <class Prepared>
class FrameCache {
public:
    // The frame as stored, in a cache that only ever asks for that.
    static constexpr int kStoredSize = 0;

    // Makes frame `name` at `size` pixels square (kStoredSize: as stored).
    using Make = std::function<std::unique_ptr<Prepared>(const std::string& name, int size)>;
    // Makes frame `name` as stored.
    using MakeStored = std::function<std::unique_ptr<Prepared>(const std::string& name)>;

    explicit FrameCache(Make make) : make_(std::move(make)) {}
    explicit FrameCache(MakeStored make)
        : make_([stored = std::move(make)](const std::string& name, int) { return stored(name); }) {}

    // Throws whatever make throws; a frame that failed is tried again on its next use.
    Prepared& Get(const std::string& name, int size) {
        Key key{name, size};
        auto it = items_.find(key);
        if (it != items_.end()) return *it->second;
        std::unique_ptr<Prepared> made = make_(name, size);
        return *items_.emplace(std::move(key), std::move(made)).first->second;
    }

    Prepared& Get(const std::string& name) { return Get(name, kStoredSize); }

    // Frames made, over every size.
    std::size_t Size() const { return items_.size(); }

private:
    struct Key {
        std::string name;
        int size;
        bool operator==(const Key& other) const { return size == other.size && name == other.name; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string>()(key.name) * 31u + std::hash<int>()(key.size);
        }
    };

    Make make_;
    std::unordered_map<Key, std::unique_ptr<Prepared>, KeyHash> items_;
};

}  // namespace core
