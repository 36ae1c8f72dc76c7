/*
 * Prepares each frame for GDI once. Frames holds one FrameCache whose maker is Prepare: it loads
 * the PNG resource, converts it or builds it at another size, and wraps the result in a DIB
 * selected into a memory DC of its own. Lookups by name alone or by name and size both go through
 * that cache.
 */
#include "win32_frame_store.h"

#include <memory>

#include "forms/application.h"
#include "forms/bitmap.h"
#include "forms/png_object.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/sized_frame.h"
#include "product.h"

PreparedFrame::PreparedFrame(forms::OwnedBitmap frameBitmap, int frameWidth, int frameHeight)
    : bitmap(std::move(frameBitmap)) {
    width = frameWidth;
    height = frameHeight;
    dc.Select(bitmap.Handle());
}

namespace {

using Store = core::FrameCache<PreparedFrame>;

core::PngImage LoadStored(const std::string& resourceName) {
    forms::TPNGObject png;
    png.LoadFromResourceName(forms::Application->Instance(), resourceName);
    return png.Image();
}

// As stored under the cache's stored size; any other size from the double-size frames.
std::unique_ptr<PreparedFrame> Prepare(const std::string& name, int size) {
    // At the stored size the resource is converted as it is; any other size is built by
    // SizedFrame, which loads through LoadStored using the profile's frame size.
    core::Frame frame = size == Store::kStoredSize ? core::ConvertFrame(LoadStored(name))
                                                   : core::SizedFrame(LoadStored, name, Product().frameSize, size);
    return std::make_unique<PreparedFrame>(forms::CreateFrameBitmap(frame), frame.width, frame.height);
}

Store& Frames() {
    static Store store(Store::Make{Prepare});
    return store;
}

}  // namespace

const PreparedFrame& PreparedFrameNamed(const std::string& name) { return Frames().Get(name); }

const PreparedFrame& PreparedFrameAtSize(const std::string& name, int size) { return Frames().Get(name, size); }

size_t PreparedFrameCount() { return Frames().Size(); }
