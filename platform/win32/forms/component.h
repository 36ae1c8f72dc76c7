#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {

// An error that carries a message for the user, shown by the message loop's error box.
class Exception : public std::runtime_error {
public:
    Exception(const char* className, const std::string& message)
        : std::runtime_error(message), className_(className) {}
    const char* className() const { return className_; }

private:
    const char* className_;
};

class EComponentError : public Exception {
public:
    explicit EComponentError(const std::string& message) : Exception("EComponentError", message) {}
};

// Owner-and-name tree: an owner frees what it owns; names are unique among an owner's
// components (without regard to case) and must be identifiers.
class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // Throws EComponentError for a name that is not an identifier or already taken.
    void SetName(const std::string& name);
    // True when the owner already has another component of that name.
    bool NameTaken(const std::string& name) const;

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_[static_cast<size_t>(index)]; }

    // Frees every owned component, last first.
    void DestroyComponents();

    // How many components exist in the process: the soak tests compare it before and after.
    static long LiveCount();

protected:
    virtual void NameChanged(const std::string& /*oldName*/) {}

private:
    void Insert(TComponent* c) { components_.push_back(c); }
    void Remove(TComponent* c);

    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};

bool IsIdentifier(const std::string& s);
bool SameText(const std::string& a, const std::string& b);

}  // namespace forms
