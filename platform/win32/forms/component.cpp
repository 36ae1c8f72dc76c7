/*
 * Keeps the owner-and-name tree: each component joins its owner's list when built and leaves it
 * when destroyed, a process-wide counter tracks live ones, and names are checked against siblings
 * before changing.
 */
#include "forms/component.h"

#include <algorithm>
#include <cctype>

namespace forms {

namespace {
long g_live = 0;
}

long TComponent::LiveCount() { return g_live; }

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    ++g_live;
    if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) owner_->Remove(this);
    --g_live;
}

void TComponent::DestroyComponents() {
    // Rechecked each round rather than iterated, since every delete shrinks the vector under the
    // loop.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // its destructor takes it out of this list
    }
}

void TComponent::Remove(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
}

// For example, "_a1" passes, "1a" fails on its first character, and the empty string fails.
bool IsIdentifier(const std::string& s) {
    if (s.empty()) return false;
    auto isStart = [](unsigned char ch) { return std::isalpha(ch) || ch == '_'; };
    if (!isStart(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) {
        unsigned char u = static_cast<unsigned char>(ch);
        return std::isalnum(u) || u == '_';
    });
}

// Different lengths never match; equal lengths compare byte by byte through tolower.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A component without an owner has no siblings, so every name is free to it.
bool TComponent::NameTaken(const std::string& name) const {
    if (!owner_) return false;
    for (TComponent* c : owner_->components_)
        if (c != this && SameText(c->name_, name)) return true;
    return false;
}

void TComponent::SetName(const std::string& name) {
    // A name equal but for case is stored as given without validation or NameChanged, so "Fly" to
    // "fly" never throws.
    if (SameText(name, name_)) {
        name_ = name;
        return;
    }
    if (!name.empty() && !IsIdentifier(name))
        throw EComponentError("\"" + name + "\" is not a valid component name");
    if (!name.empty() && NameTaken(name))
        throw EComponentError("A component named " + name + " already exists");
    std::string old = name_;
    name_ = name;
    NameChanged(old);
}

}  // namespace forms
