/*
 * Looks up the message-filter function once and calls it only where it exists, so systems without
 * it still load and run the program.
 */
#include "forms/message_filter.h"

namespace forms {

namespace {

using ChangeFilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW

}  // namespace

void AcceptFromLowerIntegrity(HWND window, UINT message) {
    static const auto change = reinterpret_cast<ChangeFilterFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx"));
    if (change) change(window, message, kAllow, nullptr);
}

}  // namespace forms
