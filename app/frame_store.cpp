/*
 * Loads a PNG resource by name, converts it to a core frame and keeps it as a bitmap with its
 * size. The function-local cache builds each name once through Prepare on its first request and
 * answers the same object afterwards.
 */
#include "frame_store.h"

#include <memory>

#include "forms/application.h"
#include "forms/bitmap.h"
#include "forms/png_object.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"

PreparedFrame::PreparedFrame(forms::OwnedBitmap frameBitmap, int frameWidth, int frameHeight)
    : bitmap(std::move(frameBitmap)) {
    width = frameWidth;
    height = frameHeight;
    // The bitmap stays selected into its own device context, so a presentation can read from dc
    // with no per-frame selection.
    dc.Select(bitmap.Handle());
}

namespace {

std::unique_ptr<PreparedFrame> Prepare(const std::string& name) {
    forms::TPNGObject png;
    png.LoadFromResourceName(forms::Application->Instance(), name);
    core::Frame frame = core::ConvertFrame(png.Image());
    return std::make_unique<PreparedFrame>(forms::CreateFrameBitmap(frame), frame.width, frame.height);
}

core::FrameCache<PreparedFrame>& Store() {
    static core::FrameCache<PreparedFrame> store(Prepare);
    return store;
}

}  // namespace

const PreparedFrame& PreparedFrameNamed(const std::string& name) { return Store().Get(name); }

size_t PreparedFrameCount() { return Store().Size(); }
