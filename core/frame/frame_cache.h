#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace core {

// Prepared frames by name: each is made on first use and kept for the life of the cache,
// so a presentation costs a lookup instead of a decode and a conversion.
template <class Prepared>
class FrameCache {
public:
    using Make = std::function<std::unique_ptr<Prepared>(const std::string& name)>;

    explicit FrameCache(Make make) : make_(std::move(make)) {}

    // Throws whatever make throws; a name that failed is tried again on its next use.
    Prepared& Get(const std::string& name) {
        auto it = items_.find(name);
        if (it != items_.end()) return *it->second;
        std::unique_ptr<Prepared> made = make_(name);
        return *items_.emplace(name, std::move(made)).first->second;
    }

    std::size_t Size() const { return items_.size(); }

private:
    Make make_;
    std::unordered_map<std::string, std::unique_ptr<Prepared>> items_;
};

}  // namespace core
