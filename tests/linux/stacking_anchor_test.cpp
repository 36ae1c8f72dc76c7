/*
 * Tests StackingAnchor, which takes clients ordered bottom to top and returns the index of the
 * topmost one with the first flag set and neither the third nor fourth flag, else the index of one
 * with the second flag set, else -1. kDialog equals kNormal, so dialogs count as normal windows.
 * kDock sets no flag, so it is passed over in both searches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "x11_display.h"

namespace {

using x11::StackedClient;

constexpr StackedClient kNormal{true, false, false, false};
constexpr StackedClient kDialog = kNormal;
constexpr StackedClient kDesktop{false, true, false, false};
constexpr StackedClient kDock{false, false, false, false};
constexpr StackedClient kKeptAbove{true, false, true, false};
constexpr StackedClient kMinimised{true, false, false, true};

struct Case {
    const char* what;
    std::vector<StackedClient> bottomToTop;
    int anchor;
};

TEST(StackingAnchor, TheTopmostNormalWindowNotKeptAboveElseTheDesktopElseNone) {
    const Case cases[] = {
        {"no clients", {}, -1},
        {"one normal window", {kNormal}, 0},
        {"the topmost of several", {kNormal, kDialog, kNormal}, 2},
        {"a panel on top is passed over", {kDesktop, kNormal, kDock}, 1},
        {"a keep-above window on top is passed over", {kNormal, kNormal, kKeptAbove}, 1},
        {"a minimised window is passed over", {kNormal, kMinimised}, 0},
        {"panels, keep-above and minimised over the normal one", {kNormal, kMinimised, kKeptAbove, kDock}, 0},
        {"only panels and keep-above windows over the desktop", {kDesktop, kKeptAbove, kDock}, 0},
        {"only panels and keep-above windows", {kDock, kKeptAbove, kMinimised}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(x11::StackingAnchor(c.bottomToTop), c.anchor);
    }
}

}  // namespace
