/*
 * DoubleClick::Press takes a server timestamp and a position and returns true when the press
 * completes a double click: within 500 ms and 2 pixels per axis of the previous press. A
 * completing press resets the state, and a press that fails becomes the new first press. The gap
 * across the 32-bit clock wrap below is 0x140, or 320 ms.
 */
#include <gtest/gtest.h>

#include "double_click.h"

namespace {

struct Press {
    unsigned long time;
    int x, y;
    bool completes;
};

TEST(DoubleClick, SecondPressCloseInTimeAndPlaceCompletesOne) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
    } cases[] = {
        {"a single press", {{1000, 5, 5, false}}},
        {"within 500 ms and 2 pixels", {{1000, 5, 5, false}, {1500, 7, 3, true}}},
        {"too late", {{1000, 5, 5, false}, {1501, 5, 5, false}, {1700, 5, 5, true}}},
        {"too far", {{1000, 5, 5, false}, {1100, 8, 5, false}, {1200, 8, 5, true}}},
        {"a third press starts anew", {{1000, 5, 5, false}, {1100, 5, 5, true}, {1200, 5, 5, false},
                                        {1300, 5, 5, true}}},
        {"the server's clock wraps", {{0xFFFFFF00UL, 5, 5, false}, {0x40UL, 5, 5, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x11::DoubleClick clicks;
        for (const Press& p : c.presses) EXPECT_EQ(clicks.Press(p.time, p.x, p.y), p.completes) << p.time;
    }
}

}  // namespace
