/*
 * Shows task-modal message boxes whose OK button reads a caption set by the program. Box installs
 * a CBT hook on the current thread just before MessageBoxW; the hook renames the button when the
 * box activates and removes itself, and Box removes it afterwards if it is still there.
 * SysErrorMessage turns a system error code into trimmed text.
 */
#include "forms/dialogs.h"

#include <windows.h>

#include "forms/application.h"
#include "forms/text.h"

namespace forms {

namespace {

// Set by SetOkCaption; "OK" until then.
std::wstring g_okCaption = L"OK";
HHOOK g_hook = nullptr;

// Renames the OK button of the box being created: the button reads the program's own
// caption whatever the system's language.
LRESULT CALLBACK RenameOkButton(int code, WPARAM wp, LPARAM lp) {
    // HCBT_ACTIVATE comes as the box activates, when its buttons already exist; unhooking here
    // leaves later windows alone.
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wp);
        SetDlgItemTextW(box, IDOK, g_okCaption.c_str());
        UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        return 0;
    }
    return CallNextHookEx(g_hook, code, wp, lp);
}

void Box(const std::string& text, const std::string& caption, UINT icon) {
    if (!g_hook) g_hook = SetWindowsHookExW(WH_CBT, RenameOkButton, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(),
                MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | icon);
    // Removes a hook that no activation reached.
    if (g_hook) {
        UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
}

}  // namespace

void SetOkCaption(const std::string& caption) { g_okCaption = widen(caption); }

void ShowMessage(const std::string& text) {
    Box(text, Application ? Application->Title() : std::string(), 0);
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
    Box(text, caption, MB_ICONSTOP);
}

std::string SysErrorMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    return narrow(text);
}

}  // namespace forms
