/*
 * Turns a frame's alpha into rectangles for the window's shape. RowRuns finds each row's runs of
 * visible pixels, and VisibleRects starts a band of one-row rectangles wherever a row's runs
 * differ from the band's, or else grows every rectangle of the current band by one row.
 */
#include "shape_rects.h"

#include <cstddef>

namespace x11 {

namespace {

struct Run {
    int x, width;
    bool operator==(const Run& o) const { return x == o.x && width == o.width; }
};

void RowRuns(const core::Frame& frame, int row, std::vector<Run>& runs) {
    runs.clear();
    // Each pixel is 4 bytes, and the fourth byte is alpha.
    const std::uint8_t* line = frame.ScanLine(row);
    int x = 0;
    while (x < frame.width) {
        while (x < frame.width && line[std::size_t(x) * 4 + 3] == 0) ++x;
        const int start = x;
        while (x < frame.width && line[std::size_t(x) * 4 + 3] != 0) ++x;
        if (x > start) runs.push_back({start, x - start});
    }
}

}  // namespace

std::vector<ShapeRect> VisibleRects(const core::Frame& frame) {
    std::vector<ShapeRect> rects;
    std::vector<Run> runs, bandRuns;
    std::size_t bandStart = 0;  // index of the current band's first rectangle
    for (int row = 0; row < frame.height; ++row) {
        RowRuns(frame, row, runs);
        // An empty row ends the band: runs {x 2, width 3} on rows 0 and 1 give one rectangle
        // 2,0,3,2; an empty row 2 gives none, and row 3 starts a new band.
        const bool continuesBand = row > 0 && !runs.empty() && runs == bandRuns &&
                                   rects.size() > bandStart && rects[bandStart].y + rects[bandStart].height == row;
        if (continuesBand) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) ++rects[i].height;
            continue;
        }
        bandStart = rects.size();
        bandRuns = runs;
        for (const Run& r : runs) rects.push_back({r.x, row, r.width, 1});
    }
    return rects;
}

}  // namespace x11
