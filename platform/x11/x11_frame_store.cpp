/*
 * Turns the program's embedded PNG frames into resources on the X server. On a frame's first use
 * the cache calls Prepare, which finds the PNG, decodes it at the size the display's dpi picks,
 * copies its pixels into a pixmap of the creatures' depth, and builds an XFixes region from its
 * visible rectangles. The cache keeps what Prepare returns.
 */
#include "x11_frame_store.h"

#include <X11/Xutil.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "embedded_frames.h"
#include "frame/frame.h"
#include "frame/frame_scale.h"
#include "frame/sized_frame.h"
#include "png/png_decoder.h"
#include "shape_rects.h"

namespace x11 {

namespace {

// A linear search by name; null when no entry matches, which Prepare's loader turns into a
// runtime_error.
const EmbeddedFrame* FindFrame(const std::string& name) {
    for (std::size_t i = 0; i < kEmbeddedFrameCount; ++i)
        if (name == kEmbeddedFrames[i].name) return &kEmbeddedFrames[i];
    return nullptr;
}

}  // namespace

FrameStore::FrameStore(XDisplay& display, int baseSize)
    : display_(display), baseSize_(baseSize), cache_([this](const std::string& name) { return Prepare(name); }) {}

std::unique_ptr<PreparedFrame> FrameStore::Prepare(const std::string& name) {
    // SizedFrame calls this with the stored name it needs, which may not be the name asked for.
    auto load = [](const std::string& stored) {
        const EmbeddedFrame* embedded = FindFrame(stored);
        if (!embedded) throw std::runtime_error("The program has no frame named \"" + stored + "\"");
        return core::DecodePng(embedded->begin, static_cast<std::size_t>(embedded->end - embedded->begin));
    };
    const core::FrameChoice choice = core::FrameChoiceForDpi(baseSize_, display_.Dpi());
    core::Frame frame = core::SizedFrame(load, name, baseSize_, choice.size);

    Display* d = display_.get();
    auto prepared = std::make_unique<PreparedFrame>();
    prepared->width = frame.width;
    prepared->height = frame.height;
    prepared->pixmap = PixmapHandle(
        d, XCreatePixmap(d, display_.Root(), static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height),
                         static_cast<unsigned>(display_.CreatureDepth())));

    // The frame's bytes are B, G, R, A: a 32-bit pixel 0xAARRGGBB stored least
    // significant byte first, which is what an ARGB visual takes (a 24-bit visual
    // ignores the top byte and shows the premultiplied colours over black).
    XImage* image = XCreateImage(d, display_.CreatureVisual(), static_cast<unsigned>(display_.CreatureDepth()),
                                 ZPixmap, 0, reinterpret_cast<char*>(frame.bgra.data()),
                                 static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), 32,
                                 frame.width * 4);
    if (!image) throw std::runtime_error("Out of memory for frame \"" + name + "\"");
    // The image describes rows of width * 4 bytes; at another bits-per-pixel the frame's buffer
    // would not match that layout. Clearing data first keeps XDestroyImage from freeing the
    // frame's own bytes.
    if (image->bits_per_pixel != 32) {
        image->data = nullptr;
        XDestroyImage(image);
        throw std::runtime_error("The X server stores the creatures' depth in other than 32 bits a pixel");
    }
    // Declares the buffer's byte order, so Xlib swaps bytes when the server's order differs.
    image->byte_order = LSBFirst;
    XPutImage(d, prepared->pixmap.get(), display_.CreatureGc(), image, 0, 0, 0, 0, static_cast<unsigned>(frame.width),
              static_cast<unsigned>(frame.height));
    image->data = nullptr;  // the frame owns the pixels
    XDestroyImage(image);

    // XRectangle keeps 16-bit fields, so each rectangle is narrowed here.
    std::vector<XRectangle> rects;
    for (const ShapeRect& r : VisibleRects(frame))
        rects.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                         static_cast<unsigned short>(r.height)});
    prepared->visible = RegionHandle(d, XFixesCreateRegion(d, rects.data(), static_cast<int>(rects.size())));
    return prepared;
}

}  // namespace x11
