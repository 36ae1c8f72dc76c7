#pragma once
#include <windows.h>

#include <utility>

namespace forms {

// How many GDI objects (bitmaps, memory DCs, fonts, icons) the program holds right now.
// Only the owners below change it: each counts itself in when it takes a handle and out
// when it frees it, so the count cannot drift from what is held. The soak tests read it;
// the window system under test answers no such count of its own.
long HeldGdiObjects();

namespace detail {
void CountHeld(int delta);
inline void Free(HBITMAP bitmap) { DeleteObject(bitmap); }
inline void Free(HFONT font) { DeleteObject(font); }
inline void Free(HICON icon) { DestroyIcon(icon); }
}  // namespace detail

// Sole owner of one bitmap, font or icon: frees it when it goes or takes another.
template <typename H>
class GdiObject {
public:
    GdiObject() = default;
    // Takes ownership; a null handle holds nothing.
    explicit GdiObject(H handle) { Reset(handle); }
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    H Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Frees what it held and takes handle (or nothing).
    void Reset(H handle = nullptr) {
        if (handle_) {
            detail::Free(handle_);
            detail::CountHeld(-1);
        }
        handle_ = handle;
        if (handle_) detail::CountHeld(1);
    }

private:
    H handle_ = nullptr;
};

using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedFont = GdiObject<HFONT>;
using OwnedIcon = GdiObject<HICON>;

// A memory device context of its own. What was selected into it first is put back before
// it is deleted, so the objects selected into it can be freed after it.
class MemoryDC {
public:
    // Compatible with dc, or with the screen. Throws EOutOfResources when refused.
    explicit MemoryDC(HDC dc = nullptr);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Handle() const { return dc_; }
    void Select(HGDIOBJ object);

private:
    HDC dc_;
    HGDIOBJ original_ = nullptr;
};

}  // namespace forms
