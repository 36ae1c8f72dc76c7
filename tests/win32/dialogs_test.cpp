/*
 * Checks the message box and the error path by running them modally while a BoxWatcher observes
 * the boxes this process opens. A thread timer raises the same error again inside the open box, to
 * show that a repeated error does not stack a second box. A last test checks how SysErrorMessage
 * trims its text.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "box_watcher.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/text.h"

namespace {

// This counts the timer's calls, and the watcher's predicate reads it.
std::atomic<int> g_raised{0};

// This callback runs only while the modal box's message loop dispatches the thread's timer
// messages. Each call raises the same text as the first error.
void CALLBACK RaiseAgain(HWND, UINT, UINT_PTR, DWORD) {
    ++g_raised;
    forms::Application->HandleException(std::runtime_error("The png image could not be loaded from the resource ID."));
}

}  // namespace

TEST(Dialogs, MessageBoxButtonCarriesTheProgramsCaption) {
    struct Case { const char* ok; const wchar_t* expected; };
    // The second caption is given as UTF-8 bytes and must reach the button as the matching wide
    // text.
    for (const Case& c : {Case{"OK", L"OK"}, Case{"\xE7\xA1\xAE\xE5\xAE\x9A", L"\x786E\x5B9A"}}) {
        forms::SetOkCaption(c.ok);
        BoxWatcher watcher;
        forms::ShowMessage("No!!!!!");
        const BoxWatcher::Seen& seen = watcher.Finish();
        ASSERT_TRUE(seen.found) << "no box of ours came";
        EXPECT_EQ(seen.button, c.expected);
        EXPECT_EQ(seen.caption, L"FormsTests");
    }
    // The default caption is restored, so later boxes are not affected.
    forms::SetOkCaption("OK");
}

TEST(Dialogs, SameErrorRaisedInsideItsOwnBoxOpensNoSecondBox) {
    // While the box is open, a timer raises the same error again on every tick.
    g_raised = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, RaiseAgain);
    BoxWatcher watcher([] { return g_raised > 3; });
    forms::Application->HandleException(std::runtime_error("The png image could not be loaded from the resource ID."));
    KillTimer(nullptr, timer);
    const BoxWatcher::Seen& seen = watcher.Finish();
    ASSERT_TRUE(seen.found) << "no box of ours came";
    EXPECT_GT(g_raised.load(), 3) << "the timer did not tick inside the box";
    EXPECT_EQ(seen.boxesAtOnce, 1);
}

TEST(Dialogs, SysErrorMessageDropsTrailingFullStopsAndSpaces) {
    std::string text = forms::SysErrorMessage(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text.back(), '\n');
}
