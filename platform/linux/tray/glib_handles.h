#pragma once
#include <glib-object.h>

#include <utility>

namespace linux_tray {

// Owns one reference to a GObject.
template <typename T>
class GRef {
public:
    GRef() = default;
    // Takes over a reference the caller owns.
    explicit GRef(T* object) : object_(object) {}
    ~GRef() { reset(); }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GRef& operator=(GRef&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    void reset(T* object = nullptr) {
        if (object_) g_object_unref(object_);
        object_ = object;
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// Owns a GError and frees it.
class GErrorHolder {
public:
    GErrorHolder() = default;
    ~GErrorHolder() {
        if (error_) g_error_free(error_);
    }
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;
    GError** out() { return &error_; }
    const char* message() const { return error_ ? error_->message : ""; }
    explicit operator bool() const { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

// A GLib source (idle, timeout, watch) removed with its owner.
class GSourceId {
public:
    GSourceId() = default;
    ~GSourceId() { reset(); }
    GSourceId(const GSourceId&) = delete;
    GSourceId& operator=(const GSourceId&) = delete;
    void reset(guint id = 0) {
        if (id_) g_source_remove(id_);
        id_ = id;
    }
    // The source ended by itself (its callback answered G_SOURCE_REMOVE).
    void forget() { id_ = 0; }

private:
    guint id_ = 0;
};

}  // namespace linux_tray
