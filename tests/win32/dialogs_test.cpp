#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/text.h"

namespace {

struct SeenBox {
    std::wstring caption;
    std::wstring button;
    int boxesAtOnce = 0;
};

BOOL CALLBACK CountBox(HWND h, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(h)) ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

int VisibleBoxes() {
    int n = 0;
    EnumWindows(CountBox, reinterpret_cast<LPARAM>(&n));
    return n;
}

// Waits on another thread for our message box, notes what it shows, then presses OK.
std::thread Dismisser(SeenBox& seen, int settleMs = 300) {
    return std::thread([&seen, settleMs] {
        HWND box = nullptr;
        for (int i = 0; i < 200 && !box; ++i) {
            Sleep(25);
            box = FindWindowW(L"#32770", nullptr);
        }
        if (!box) return;
        Sleep(settleMs);
        wchar_t text[64] = {};
        GetWindowTextW(box, text, 64);
        seen.caption = text;
        GetDlgItemTextW(box, IDOK, text, 64);
        seen.button = text;
        seen.boxesAtOnce = VisibleBoxes();
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
}

int g_raised = 0;

void CALLBACK RaiseAgain(HWND, UINT, UINT_PTR, DWORD) {
    ++g_raised;
    forms::Application->HandleException(std::runtime_error("The png image could not be loaded from the resource ID."));
}

}  // namespace

TEST(Dialogs, MessageBoxButtonCarriesTheProgramsCaption) {
    struct Case { const char* ok; const wchar_t* expected; };
    for (const Case& c : {Case{"OK", L"OK"}, Case{"\xE7\xA1\xAE\xE5\xAE\x9A", L"\x786E\x5B9A"}}) {
        forms::SetOkCaption(c.ok);
        SeenBox seen;
        std::thread t = Dismisser(seen);
        forms::ShowMessage("No!!!!!");
        t.join();
        EXPECT_EQ(seen.button, c.expected);
        EXPECT_EQ(seen.caption, L"FormsTests");
    }
    forms::SetOkCaption("OK");
}

TEST(Dialogs, SameErrorRaisedInsideItsOwnBoxOpensNoSecondBox) {
    // While the box is open, a timer raises the same error again on every tick.
    g_raised = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, RaiseAgain);
    SeenBox seen;
    std::thread t = Dismisser(seen, 500);
    forms::Application->HandleException(std::runtime_error("The png image could not be loaded from the resource ID."));
    t.join();
    KillTimer(nullptr, timer);
    EXPECT_GT(g_raised, 3) << "the timer did not tick inside the box";
    EXPECT_EQ(seen.boxesAtOnce, 1);
}

TEST(Dialogs, SysErrorMessageDropsTrailingFullStopsAndSpaces) {
    std::string text = forms::SysErrorMessage(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text.back(), '\n');
}
