// The tray icon stays reachable: a new shell gets it again, a refused add is tried again,
// and only the program's own removal ends both.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/tray_icon.h"

namespace {

constexpr UINT kId = 7;
constexpr UINT kCallback = WM_APP + 5;

// What the shell holds for a window and id: a modify succeeds only for an icon it has.
bool ShellHas(HWND window) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = kId;
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

// As a shell that restarts loses every icon.
void RemoveFromOutside(HWND window) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = kId;
    Shell_NotifyIconA(NIM_DELETE, &data);
}

// A shell that refuses every add and modify until it is ready.
class NotReadyShell : public forms::TTrayIcon {
public:
    using TTrayIcon::TTrayIcon;
    bool ready = false;
    int adds = 0;

protected:
    bool Tell(DWORD message) override {
        if (message == NIM_ADD) ++adds;
        return message == NIM_DELETE || ready;
    }
};

struct TrayIconTest : testing::Test {
    forms::TForm form{nullptr};
    HWND window = form.Handle();
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
};

}  // namespace

TEST_F(TrayIconTest, ANewShellGetsTheIconAgainUntilTheProgramRemovesIt) {
    forms::TTrayIcon tray(nullptr, window, kId, kCallback, icon, "Tip");
    ASSERT_TRUE(tray.Add());
    ASSERT_TRUE(ShellHas(window));

    RemoveFromOutside(window);
    ASSERT_FALSE(ShellHas(window));
    tray.ShellRestarted();
    EXPECT_TRUE(ShellHas(window)) << "the new shell did not get the icon";
    EXPECT_TRUE(tray.Shown());

    tray.ShellRestarted();  // announced while the icon is still there: it stays, once
    EXPECT_TRUE(ShellHas(window));
    EXPECT_TRUE(tray.Shown());

    tray.Delete();
    EXPECT_FALSE(ShellHas(window));
    tray.ShellRestarted();
    EXPECT_FALSE(ShellHas(window)) << "an icon the program removed came back";
}

TEST_F(TrayIconTest, ARefusedAddIsTriedAgainUntilTheShellTakesIt) {
    NotReadyShell tray(nullptr, window, kId, kCallback, icon, "Tip");
    EXPECT_FALSE(tray.Add());
    EXPECT_FALSE(tray.Shown());
    tray.ready = true;
    DWORD start = GetTickCount();
    while (!tray.Shown() && GetTickCount() - start < 3 * forms::TTrayIcon::kRetryMilliseconds) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        forms::Application->ProcessMessages();
    }
    EXPECT_TRUE(tray.Shown()) << "the add was not tried again";
    EXPECT_EQ(tray.adds, 2);
}
