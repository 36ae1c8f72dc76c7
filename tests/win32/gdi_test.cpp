// The owners of GDI objects free what they hold, and the count the soak tests read follows
// exactly what they hold.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>

#include "forms/bitmap.h"
#include "forms/gdi.h"

namespace {

// The screen DC is released at once, so only the 4x4 bitmap stays held, and the caller must free
// it.
HBITMAP SmallBitmap() {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// GetObjectType returns 0 once a handle no longer names a GDI object, so this shows whether a
// delete happened.
bool Exists(HGDIOBJ object) { return GetObjectType(object) != 0; }

}  // namespace

TEST(GdiOwners, CountWhatTheyHoldAndFreeItOnce) {
    // Counts are compared against this baseline because other objects may already be held in the
    // process.
    const long before = forms::HeldGdiObjects();
    HBITMAP raw = SmallBitmap();
    {
        forms::OwnedBitmap first(raw);
        EXPECT_EQ(forms::HeldGdiObjects(), before + 1);
        forms::OwnedBitmap second(std::move(first));  // moved, not held twice
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Handle(), raw);
        EXPECT_EQ(forms::HeldGdiObjects(), before + 1);
        // One bitmap is freed and one is taken, so the count stays at before + 1.
        second.Reset(SmallBitmap());  // the old one is freed as the new one is taken
        EXPECT_FALSE(Exists(raw));
        EXPECT_EQ(forms::HeldGdiObjects(), before + 1);
        // raw now follows the new bitmap, so the check after the scope shows whether the
        // destructor freed it.
        raw = second.Handle();
        forms::OwnedBitmap none(nullptr);
        EXPECT_EQ(forms::HeldGdiObjects(), before + 1) << "an empty owner counts nothing";
    }
    EXPECT_FALSE(Exists(raw));
    EXPECT_EQ(forms::HeldGdiObjects(), before);
}

TEST(GdiOwners, AMemoryDcGivesItsBitmapBackBeforeItGoes) {
    const long before = forms::HeldGdiObjects();
    std::uint8_t* bits = nullptr;
    forms::OwnedBitmap bitmap = forms::CreateTopDownDib(8, 8, bits);
    HDC dc = nullptr;
    {
        forms::MemoryDC memory;
        dc = memory.Handle();
        memory.Select(bitmap.Handle());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap.Handle());
        // One count is the DIB and one is the memory DC.
        EXPECT_EQ(forms::HeldGdiObjects(), before + 2);
    }
    EXPECT_FALSE(Exists(dc));
    EXPECT_EQ(forms::HeldGdiObjects(), before + 1);
    HBITMAP handle = bitmap.Handle();
    bitmap.Reset();
    // The delete succeeding proves the MemoryDC deselected the bitmap before deleting itself.
    EXPECT_FALSE(Exists(handle)) << "a bitmap still selected into a DC cannot be deleted";
    EXPECT_EQ(forms::HeldGdiObjects(), before);
}
