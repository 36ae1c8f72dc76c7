#include "work_bitmap.h"

#include <cstring>

#include "forms/bitmap.h"

void WorkBitmap::Assign(const core::Frame& frame) {
    if (!bitmap_ || frame.width != width_ || frame.height != height_) {
        bitmap_.Reset();
        width_ = height_ = 0;
        bitmap_ = forms::CreateTopDownDib(frame.width, frame.height, bits_);
        width_ = frame.width;
        height_ = frame.height;
    }
    GdiFlush();  // the DIB's memory may still be in use by an earlier GDI call
    std::memcpy(bits_, frame.bgra.data(), frame.bgra.size());
}
