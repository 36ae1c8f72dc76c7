/*
 * Tests VisibleRects, which turns a frame's alpha channel into rectangles for a window shape. The
 * expected results show each row split into runs of nonzero alpha, with consecutive rows whose
 * runs are identical merged into one band. Picture draws frames from text and ExpectExactCover
 * checks that every visible pixel lies in exactly one rectangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shape_rects.h"

namespace {

using x11::ShapeRect;
using Rects = std::vector<ShapeRect>;

// A frame drawn as text: '#' alpha 255, '+' alpha 1, '.' alpha 0 (colour bytes set to
// show they do not count).
core::Frame Picture(const std::vector<std::string>& rows) {
    core::Frame f;
    f.height = static_cast<int>(rows.size());
    f.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    // Colour bytes are set to 0x7f so that a transparent pixel still has nonzero colour, proving
    // that only alpha decides visibility.
    f.bgra.assign(std::size_t(f.width) * std::size_t(f.height) * 4, 0x7f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.ScanLine(y)[x * 4 + 3] = rows[y][x] == '#' ? 255 : rows[y][x] == '+' ? 1 : 0;
    return f;
}

// Every pixel of the frame is in exactly one rectangle when its alpha is above 0, in
// none otherwise.
void ExpectExactCover(const core::Frame& f, const Rects& rects) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            int covering = 0;
            for (const ShapeRect& r : rects)
                covering += x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            EXPECT_EQ(covering, f.ScanLine(y)[x * 4 + 3] > 0 ? 1 : 0) << "pixel " << x << "," << y;
        }
}

TEST(VisibleRects, TableOfShapes) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Rects expected;
    } cases[] = {
        {"all transparent", {"....", "...."}, {}},
        {"all opaque is one rectangle", {"###", "###"}, {{0, 0, 3, 2}}},
        {"alpha 1 counts as visible", {".+.", "..."}, {{1, 0, 1, 1}}},
        {"two runs in a row, rows alike joined", {"#..#", "#..#", "...."}, {{0, 0, 1, 2}, {3, 0, 1, 2}}},
        {"a changed row starts a new band", {".##.", "####", ".##."},
         {{1, 0, 2, 1}, {0, 1, 4, 1}, {1, 2, 2, 1}}},
        {"an empty row breaks a band", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},
        {"runs touching both edges", {"#.#.#"}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const core::Frame f = Picture(c.rows);
        const Rects rects = x11::VisibleRects(f);
        EXPECT_EQ(rects, c.expected);
        ExpectExactCover(f, rects);
    }
}

// Draws a disk of radius 20 in a 60 by 60 frame, with scattered alpha-1 pixels that must still
// count as visible. The bound allows two rectangles per row, i.e. 120.
TEST(VisibleRects, CoversARoundShapeExactlyInFewBands) {
    std::vector<std::string> rows;
    for (int y = 0; y < 60; ++y) {
        std::string row(60, '.');
        for (int x = 0; x < 60; ++x)
            if ((x - 30) * (x - 30) + (y - 30) * (y - 30) < 400) row[x] = (x + y) % 7 ? '#' : '+';
        rows.push_back(row);
    }
    const core::Frame f = Picture(rows);
    const Rects rects = x11::VisibleRects(f);
    ExpectExactCover(f, rects);
    EXPECT_LE(rects.size(), 60u * 2) << "one run per row at most, fewer where rows repeat";
}

}  // namespace
