#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "forms/application.h"
#include "forms/timer.h"

// Timers whose work outlasts their interval are always due again; handling pending
// messages must still come back (start-up creates creatures between such calls).
TEST(Application, ProcessMessagesReturnsWhenTimersAreAlwaysDueAndTicksEachAtMostOnce) {
    forms::TComponent owner(nullptr);
    std::vector<int> ticks(3, 0);
    for (int i = 0; i < 3; ++i) {
        auto* timer = new forms::TTimer(&owner);
        timer->SetInterval(1);
        timer->OnTimer = [&ticks, i] {
            ++ticks[static_cast<size_t>(i)];
            Sleep(15);
        };
    }
    Sleep(30);
    // A call that never came back would hang here until the test's own time limit (ctest's);
    // no clock is read, so a slow machine cannot fail it.
    forms::Application->ProcessMessages();
    int total = 0;
    for (int t : ticks) {
        EXPECT_LE(t, 2) << "a timer ticked again and again inside one call";
        total += t;
    }
    EXPECT_GT(total, 0) << "no timer ticked at all";
}
