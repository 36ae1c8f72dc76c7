/*
 * Checks TTimer by pumping messages. Several timers keep separate intervals, and a disabled timer
 * stays silent. Re-enabling a timer or changing its interval restarts its period. Ticks go on
 * inside a modal message box, and a handler may delete another timer that falls due in the same
 * round. Timers are created with new and given an owner TComponent on the stack.
 */
#include <gtest/gtest.h>
#include <windows.h>


#include "box_watcher.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/timer.h"

using forms::TTimer;

namespace {

// Runs the message loop until done() or a generous deadline.
template <typename Done>
void PumpUntil(Done done, DWORD limitMs = 5000) {
    // The unsigned subtraction of tick counts stays correct even when GetTickCount wraps around.
    DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < limitMs) {
        // Sleeps up to 5 ms, or until input arrives, so the loop does not spin while the queue is
        // empty.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        forms::Application->ProcessMessages();
    }
}

}  // namespace

TEST(Timer, EachKeepsItsOwnIntervalAndADisabledOneNeverFires) {
    forms::TComponent owner(nullptr);
    int fast = 0, slow = 0, off = 0;
    auto* a = new TTimer(&owner);
    a->SetInterval(10);
    a->OnTimer = [&] { ++fast; };
    auto* b = new TTimer(&owner);
    b->SetInterval(60);
    b->OnTimer = [&] { ++slow; };
    auto* c = new TTimer(&owner);
    c->SetInterval(10);
    c->SetEnabled(false);
    c->OnTimer = [&] { ++off; };
    new TTimer(&owner);  // no handler: nothing to run
    // With a 60 ms interval, four slow ticks need roughly 240 ms, and the 5 s limit bounds a
    // failing run.
    PumpUntil([&] { return slow >= 4; });
    EXPECT_GE(slow, 4);
    // At 10 ms against 60 ms, the fast timer would ideally tick six times per slow tick. Asking
    // for only twice leaves room for coarse timer resolution.
    EXPECT_GE(fast, 2 * slow) << "the 10 ms timer must tick far more often than the 60 ms one";
    EXPECT_EQ(off, 0);
}

TEST(Timer, EnablingAgainOrChangingTheIntervalStartsAFreshPeriod) {
    forms::TComponent owner(nullptr);
    int firstA = -1, firstB = -1, order = 0;
    auto* a = new TTimer(&owner);
    auto* b = new TTimer(&owner);
    for (TTimer* t : {a, b}) t->SetInterval(150);
    a->OnTimer = [&] { if (firstA < 0) firstA = order++; };
    b->OnTimer = [&] { if (firstB < 0) firstB = order++; };
    // Sleep does not pump messages, so both periods simply run on from creation while b is then
    // restarted 100 ms in.
    Sleep(100);
    b->SetEnabled(false);
    b->SetEnabled(true);  // b's period starts again, 100 ms after a's
    PumpUntil([&] { return firstA >= 0 && firstB >= 0; });
    // Timer a falls due at about 150 ms and b at about 250 ms, so a takes order 0 and b takes
    // order 1.
    EXPECT_EQ(firstA, 0);
    EXPECT_EQ(firstB, 1);

    firstA = firstB = -1;
    order = 0;
    Sleep(100);
    a->SetInterval(151);  // a changed interval: a fresh period from now
    PumpUntil([&] { return firstA >= 0 && firstB >= 0; });
    // Timer b's period is already running, so it falls due before a's fresh 151 ms period.
    EXPECT_EQ(firstB, 0);
    EXPECT_EQ(firstA, 1);
}

TEST(Timer, TicksGoOnInsideAModalBox) {
    forms::TComponent owner(nullptr);
    std::atomic<int> ticks{0};
    auto* t = new TTimer(&owner);
    t->SetInterval(10);
    t->OnTimer = [&] { ++ticks; };
    // The box is answered once the ticks came (or after the watcher's bound, and then fails).
    BoxWatcher watcher([&] { return ticks > 5; });
    // ShowMessage runs its own modal loop, and the timers only tick if that loop dispatches their
    // messages.
    forms::ShowMessage("ticking");
    EXPECT_TRUE(watcher.Finish().found);
    EXPECT_GT(ticks.load(), 5);
}

TEST(Timer, AHandlerMayFreeATimerDueInTheSameRound) {
    forms::TComponent owner(nullptr);
    int freedTicks = 0, killerTicks = 0;
    auto* victim = new TTimer(&owner);
    auto* killer = new TTimer(&owner);
    victim->SetInterval(30);
    killer->SetInterval(30);
    victim->OnTimer = [&] { ++freedTicks; };
    killer->OnTimer = [&] {
        // The victim is deleted only on the killer's first tick, and the pointer is cleared so
        // later ticks skip the delete.
        if (++killerTicks == 1 && victim) {
            delete victim;
            victim = nullptr;
        }
    };
    PumpUntil([&] { return killerTicks >= 3; });
    EXPECT_GE(killerTicks, 3);
    // One tick is tolerated because the victim may have fired before the killer's first tick.
    EXPECT_LE(freedTicks, 1) << "a freed timer went on ticking";
}
