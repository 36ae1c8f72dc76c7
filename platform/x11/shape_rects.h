#pragma once
#include <vector>

#include "frame/frame.h"

namespace x11 {

struct ShapeRect {
    int x, y, width, height;
    bool operator==(const ShapeRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The frame's pixels of alpha above 0 as rectangles, in the banded order the window
// system keeps regions in: the runs of each row, and rows whose runs are the same as
// the row above joined into one band. Pixels of alpha 0 are in none of them.
std::vector<ShapeRect> VisibleRects(const core::Frame& frame);

}  // namespace x11
