/*
 * Move-only owners for X resources. DisplayPtr closes the connection; Handle keeps an id with the
 * display it came from and calls its free function on reset, on reassignment and on destruction.
 * An id equal to Id{} counts as empty and is never freed.
 */
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <utility>

// Owners of X resources: each frees its resource on the display it came from.
namespace x11 {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

template <typename Id, void (*Free)(Display*, Id)>
class Handle {
public:
    Handle() = default;
    Handle(Display* display, Id id) : display_(display), id_(id) {}
    ~Handle() { reset(); }
    // The source keeps its display pointer but loses its id, so its destructor frees nothing.
    Handle(Handle&& other) noexcept
        : display_(other.display_), id_(std::exchange(other.id_, Id{})) {}
    Handle& operator=(Handle&& other) noexcept {
        // On self-assignment reset would free the resource, and the handle would then take back an
        // id of zero.
        if (this != &other) {
            reset();
            display_ = other.display_;
            id_ = std::exchange(other.id_, Id{});
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    Id get() const { return id_; }
    explicit operator bool() const { return id_ != Id{}; }
    void reset() {
        if (id_ != Id{}) Free(display_, id_);
        id_ = Id{};
    }

private:
    Display* display_ = nullptr;
    Id id_{};
};

namespace detail {
inline void freePixmap(Display* d, Pixmap p) { XFreePixmap(d, p); }
inline void destroyWindow(Display* d, Window w) { XDestroyWindow(d, w); }
inline void freeColormap(Display* d, Colormap c) { XFreeColormap(d, c); }
inline void freeGc(Display* d, GC gc) { XFreeGC(d, gc); }
inline void destroyRegion(Display* d, XserverRegion r) { XFixesDestroyRegion(d, r); }
}  // namespace detail

using PixmapHandle = Handle<Pixmap, detail::freePixmap>;
using WindowHandle = Handle<Window, detail::destroyWindow>;
using ColormapHandle = Handle<Colormap, detail::freeColormap>;
using GcHandle = Handle<GC, detail::freeGc>;
using RegionHandle = Handle<XserverRegion, detail::destroyRegion>;

}  // namespace x11
