// The primary monitor's work area from the docks' struts and the window manager's
// work area, on a 1024 x 768 root with monitors of different sizes.
#include <gtest/gtest.h>

#include <vector>

#include "x11_display.h"

using x11::Rect;
using x11::Strut;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// kLeft spans x 0 to 399 at full height; kRight spans x 400 to 1023 but only y 0 to 599, ending
// 168 rows above the root's bottom; kBeside lies wholly inside kLeft and never meets kRight.
constexpr Rect kLeft{0, 0, 400, 768}, kRight{400, 0, 624, 600}, kBeside{0, 0, 300, 768};

// The helpers place values as the expected rectangles read them: four reserved widths for left,
// right, top and bottom, then a first/last pair for each edge in that order, limiting which root
// columns or rows the panel covers.
Strut Top(long rows, long firstX, long lastX) { return {0, 0, rows, 0, 0, 0, 0, 0, firstX, lastX, 0, 0}; }
Strut Bottom(long rows, long firstX, long lastX) { return {0, 0, 0, rows, 0, 0, 0, 0, 0, 0, firstX, lastX}; }
Strut Left(long columns, long firstY, long lastY) { return {columns, 0, 0, 0, firstY, lastY, 0, 0, 0, 0, 0, 0}; }
Strut Right(long columns, long firstY, long lastY) { return {0, columns, 0, 0, 0, 0, firstY, lastY, 0, 0, 0, 0}; }

}  // namespace

TEST(MonitorWorkArea, EachDockCutsOnlyTheMonitorItStandsOn) {
    const Rect wholeNet{0, 30, 1024, 470};  // the window manager's, cut by every dock
    struct Case {
        const char* name;
        Rect monitor;
        std::vector<Strut> struts;
        const Rect* net;
        Rect expected;
    };
    // A bottom strut counts from the root's bottom, so 768 - 208 = 560 cuts kRight's 600 rows to
    // 560; once there are struts the window manager's area plays no part; panels leaving zero
    // width (200 to 1024 - 824 = 200) give the monitor back whole.
    const Case cases[] = {
        {"nothing reserved", kRight, {}, nullptr, kRight},
        {"no struts: the window manager's work area cuts it", kRight, {}, &wholeNet, {400, 30, 624, 470}},
        {"a work area beside the monitor leaves it whole", kRight, {}, &kBeside, kRight},
        {"a top panel on it", kRight, {Top(30, 400, 1023)}, nullptr, {400, 30, 624, 570}},
        {"a bottom panel on the shorter monitor, above the root's bottom", kRight, {Bottom(208, 400, 1023)}, nullptr,
         {400, 0, 624, 560}},
        {"a tall panel on the other monitor only, whatever the window manager says", kRight,
         {Top(30, 400, 1023), Bottom(268, 0, 399)}, &wholeNet, {400, 30, 624, 570}},
        {"a left panel on the other monitor", kRight, {Left(40, 0, 767)}, nullptr, kRight},
        {"a left panel on it", kLeft, {Left(40, 0, 767)}, nullptr, {40, 0, 360, 768}},
        {"a right panel along the whole edge", kRight, {Right(50, 0, 767)}, nullptr, {400, 0, 574, 600}},
        {"a right panel below it", kRight, {Right(50, 600, 767)}, nullptr, kRight},
        {"panels that leave nothing", kLeft, {Left(200, 0, 767), Right(824, 0, 767)}, nullptr, kLeft},
    };
    for (const Case& c : cases) {
        const Rect a = x11::MonitorWorkArea(c.monitor, kWidth, kHeight, c.struts, c.net);
        // Fields are compared one by one, and the actual rectangle is printed beside the case name
        // when they differ.
        EXPECT_TRUE(a.x == c.expected.x && a.y == c.expected.y && a.width == c.expected.width &&
                    a.height == c.expected.height)
            << c.name << ": " << a.x << "," << a.y << " " << a.width << "x" << a.height;
    }
}
