#include "frame_store.h"

#include <memory>

#include "forms/application.h"
#include "forms/bitmap.h"
#include "forms/png_object.h"
#include "forms/tally.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"

PreparedFrame::PreparedFrame(HBITMAP b, HDC d, int w, int h)
    : bitmap(b), oldBitmap(SelectObject(d, b)), dc(d), width(w), height(h) {
    forms::HoldGdi(2);
}

PreparedFrame::~PreparedFrame() {
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    forms::HoldGdi(-2);
}

namespace {

std::unique_ptr<PreparedFrame> Prepare(const std::string& name) {
    forms::TPNGObject png;
    png.LoadFromResourceName(forms::Application->Instance(), name);
    core::Frame frame = core::convertFrame(png.Image());

    HBITMAP bitmap = forms::CreateFrameBitmap(frame);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(bitmap);
        throw forms::Exception("EOutOfResources", "Out of system resources");
    }
    return std::make_unique<PreparedFrame>(bitmap, dc, frame.width, frame.height);
}

core::FrameCache<PreparedFrame>& Store() {
    static core::FrameCache<PreparedFrame> store(Prepare);
    return store;
}

}  // namespace

const PreparedFrame& PreparedFrameNamed(const std::string& name) { return Store().get(name); }

size_t PreparedFrameCount() { return Store().size(); }
