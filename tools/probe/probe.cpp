// A small inspector for end-to-end tests, run with Wine in the same prefix as the program
// under test. Reads one command per line from stdin (or one from its arguments) and
// answers one JSON line per command.
#include <windows.h>
#include <sddl.h>
#include <tlhelp32.h>
#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Hex(HWND h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

std::string RectJson(const RECT& r) {
    std::ostringstream o;
    o << "[" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "]";
    return o.str();
}

std::string ClassOf(HWND h) {
    wchar_t buf[256] = {};
    GetClassNameW(h, buf, 256);
    return Utf8(buf);
}

std::string TextOf(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(h, w.data(), n + 1);
    w.resize(static_cast<size_t>(n));
    return Utf8(w);
}

std::string WindowJson(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    RECT c{};
    GetClientRect(h, &c);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    LONG style = GetWindowLongW(h, GWL_STYLE);
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    std::ostringstream o;
    o << "{\"hwnd\":" << Hex(h) << ",\"class\":" << Quote(ClassOf(h)) << ",\"text\":" << Quote(TextOf(h))
      << ",\"pid\":" << pid << ",\"visible\":" << (IsWindowVisible(h) ? "true" : "false")
      << ",\"rect\":" << RectJson(r) << ",\"client\":" << RectJson(c) << ",\"style\":" << static_cast<unsigned long>(style)
      << ",\"exstyle\":" << static_cast<unsigned long>(ex) << ",\"topmost\":" << ((ex & WS_EX_TOPMOST) ? "true" : "false")
      << ",\"owner\":" << Hex(GetWindow(h, GW_OWNER)) << ",\"id\":" << GetDlgCtrlID(h)
      << ",\"enabled\":" << (IsWindowEnabled(h) ? "true" : "false") << "}";
    return o.str();
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<long*>(count);
    return TRUE;
}

BOOL CALLBACK CollectTop(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

HWND ParseHwnd(const std::string& s) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(s.c_str(), nullptr, 0))); }

std::string Error(const std::string& what) { return "{\"error\":" + Quote(what) + "}"; }

// A window that does not answer (its program hung, or stopped inside a modal loop of the
// test's own making) must not hang the probe and the test with it.
constexpr UINT kAnswerMs = 5000;

bool Ask(HWND h, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR& result) {
    return SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, kAnswerMs, &result) != 0;
}

// Sends WM_DPICHANGED as the system does when a window meets another dpi: both axes'
// dpi in wParam, and in lParam a pointer to the suggested window rectangle, which must
// lie in the receiver's memory (no one carries this message's pointer across processes).
std::string SendDpiChanged(HWND h, int dpi, const RECT& suggested) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return Error("OpenProcess failed");
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        CloseHandle(process);
        return Error("could not write the rectangle into the window's process");
    }
    DWORD_PTR result = 0;
    const bool answered = Ask(h, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote), result);
    // Unanswered, the window may still read it later: it stays.
    if (answered) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return answered ? std::to_string(static_cast<long long>(result)) : Error("SendMessage timed out");
}

// The text of each tool of a tooltip control in another process (a tray icon's tip, as
// the shell shows it): the tool's text is copied into memory of the control's process.
std::string ToolTexts(HWND tip) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tip, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, pid);
    if (!process) return Error("OpenProcess failed");
    constexpr size_t kChars = 1024;
    auto* remote = static_cast<BYTE*>(
        VirtualAllocEx(process, nullptr, sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t), MEM_COMMIT | MEM_RESERVE,
                       PAGE_READWRITE));
    if (!remote) {
        CloseHandle(process);
        return Error("VirtualAllocEx failed");
    }
    auto* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
    std::string out = "[";
    std::string failure;
    DWORD_PTR count = 0;
    if (!Ask(tip, TTM_GETTOOLCOUNT, 0, 0, count)) failure = "TTM_GETTOOLCOUNT timed out";
    for (DWORD_PTR i = 0; failure.empty() && i < count; ++i) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        DWORD_PTR ok = 0;
        if (!WriteProcessMemory(process, remote, &info, sizeof info, nullptr) ||
            !Ask(tip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote), ok) || !ok ||
            !ReadProcessMemory(process, remote, &info, sizeof info, nullptr)) {
            failure = "TTM_ENUMTOOLS failed";
            break;
        }
        info.lpszText = remoteText;
        std::vector<wchar_t> text(kChars, L'\0');
        DWORD_PTR ignored = 0;
        if (!WriteProcessMemory(process, remote, &info, sizeof info, nullptr) ||
            !WriteProcessMemory(process, remoteText, text.data(), kChars * sizeof(wchar_t), nullptr) ||
            !Ask(tip, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote), ignored) ||
            !ReadProcessMemory(process, remoteText, text.data(), (kChars - 1) * sizeof(wchar_t), nullptr)) {
            failure = "TTM_GETTEXT failed";
            break;
        }
        out += (i ? "," : "") + Quote(Utf8(text.data()));
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return failure.empty() ? out + "]" : Error(failure);
}

std::string Windows(DWORD onlyPid) {
    std::vector<HWND> all;
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&all));
    std::string out = "[";
    bool first = true;
    for (HWND h : all) {  // EnumWindows goes from the top of the z-order down
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (onlyPid && pid != onlyPid) continue;
        if (!first) out += ",";
        first = false;
        out += WindowJson(h);
    }
    return out + "]";
}

// Direct children in z-order, which for dialogs is the tab order.
std::string Children(HWND parent) {
    std::string out = "[";
    bool first = true;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!first) out += ",";
        first = false;
        RECT r{};
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        DWORD_PTR checked = 0;
        if (!Ask(c, BM_GETCHECK, 0, 0, checked)) return Error("no answer from " + Hex(c));
        std::string j = WindowJson(c);
        j.pop_back();
        out += j + ",\"inparent\":" + RectJson(r) + ",\"checked\":" + std::to_string(static_cast<long long>(checked)) + "}";
    }
    return out + "]";
}

// Catching a window the moment it becomes visible: the probe polls in a tight loop and
// suspends the window's thread until "resume", so the test can look at the window before
// its first timer tick moves it.
struct Caught {
    HWND window;
    HANDLE thread;
};
std::vector<Caught> g_caught;

bool AlreadyCaught(HWND h) {
    for (const Caught& c : g_caught)
        if (c.window == h) return true;
    return false;
}

std::string CatchShow(const std::string& cls, DWORD timeoutMs) {
    std::wstring wanted = Wide(cls);
    std::cout << "\"ready\"" << std::endl;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        for (HWND h = FindWindowExW(nullptr, nullptr, wanted.c_str(), nullptr); h;
             h = FindWindowExW(nullptr, h, wanted.c_str(), nullptr)) {
            if (!IsWindowVisible(h) || AlreadyCaught(h)) continue;
            DWORD thread = GetWindowThreadProcessId(h, nullptr);
            HANDLE t = OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread);
            if (t) SuspendThread(t);
            g_caught.push_back({h, t});
            return WindowJson(h);
        }
    }
    return "null";
}

std::string Resume() {
    for (Caught& c : g_caught) {
        if (c.thread) {
            ResumeThread(c.thread);
            CloseHandle(c.thread);
        }
    }
    g_caught.clear();
    return "true";
}

// How dark each pixel is when a text is drawn black on white in the system's menu or
// message font with another face: rows of hex digits (0 white, f black), cropped to the
// ink. The tests compare what the screen shows against it.
std::string TextMask(const std::string& which, const std::string& text, const std::string& face) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return Error("no metrics");
    LOGFONTW font = which == "menu" ? metrics.lfMenuFont : metrics.lfMessageFont;
    std::wstring wface = Wide(face);
    lstrcpynW(font.lfFaceName, wface.c_str(), LF_FACESIZE);
    const int width = 400, height = 100;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HFONT hfont = CreateFontIndirectW(&font);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, hfont);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    std::wstring wtext = Wide(text);
    RECT at{10, 10, width, height};
    DrawTextW(dc, wtext.c_str(), static_cast<int>(wtext.size()), &at, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    auto ink = [&](int x, int y) {
        const std::uint8_t* p = pixels + (y * width + x) * 4;
        return (255 - (p[0] + p[1] + p[2]) / 3) / 16;
    };
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink(x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::string out = "[";
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) row += "0123456789abcdef"[ink(x, y)];
        out += (y > top ? "," : "") + Quote(row);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(hfont);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out + "]";
}

// What Explorer's Properties show of a file: the fixed versions and the English strings.
std::string VersionInfo(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (!size) return "null";
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return Error("GetFileVersionInfo failed");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    std::string out = "{";
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        auto quad = [](DWORD ms, DWORD ls) {
            return "[" + std::to_string(HIWORD(ms)) + "," + std::to_string(LOWORD(ms)) + "," +
                   std::to_string(HIWORD(ls)) + "," + std::to_string(LOWORD(ls)) + "]";
        };
        out += "\"file\":" + quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS) +
               ",\"product\":" + quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription",
                                L"LegalCopyright", L"CompanyName", L"OriginalFilename"}) {
        wchar_t* text = nullptr;
        std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) && text)
            out += std::string(out.size() > 1 ? "," : "") + Quote(Utf8(name)) + ":" + Quote(Utf8(text));
    }
    return out + "}";
}

// The text of a file's process manifest (resource type 24, id 1), as the loader reads it.
std::string ManifestOf(const std::wstring& path) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return Error("LoadLibraryEx failed");
    std::string text = "null";
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        HGLOBAL loaded = LoadResource(module, found);
        const char* bytes = static_cast<const char*>(LockResource(loaded));
        if (bytes) text = Quote(std::string(bytes, SizeofResource(module, found)));
    }
    FreeLibrary(module);
    return text;
}

BOOL CALLBACK AddResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
    reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name));
    return TRUE;
}

// The sizes of the images in each icon group of a file, by group name: {"MAINICON":[256,48,...]}.
std::string IconGroups(const std::wstring& path) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return Error("LoadLibraryEx failed");
    std::vector<std::wstring> names;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), AddResourceName, reinterpret_cast<LONG_PTR>(&names));  // RT_GROUP_ICON
    std::string out = "{";
    for (const std::wstring& name : names) {
        HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(14));
        const auto* group = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
        if (!group) continue;
        // A 6-byte header (its count at 4), then 14-byte entries that start with width and height.
        const int count = group[4] | group[5] << 8;
        std::string sizes;
        for (int i = 0; i < count; ++i) {
            const int width = group[6 + 14 * i];
            sizes += (i ? "," : "") + std::to_string(width == 0 ? 256 : width);
        }
        out += std::string(out.size() > 1 ? "," : "") + Quote(Utf8(name)) + ":[" + sizes + "]";
    }
    FreeLibrary(module);
    return out + "}";
}

// The full paths of the modules a process has loaded, its exe first.
std::string Modules(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE) return Error("CreateToolhelp32Snapshot failed");
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    std::string out = "[";
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        out += std::string(out.size() > 1 ? "," : "") + Quote(Utf8(entry.szExePath));
    CloseHandle(snapshot);
    return out + "]";
}


// Makes HKCU\subkey a link to a native registry path.
std::string RegLink(const std::string& subkey, const std::string& target) {
    HKEY key = nullptr;
    LONG r = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(subkey).c_str(), 0, nullptr,
                             REG_OPTION_VOLATILE | 0x2 /* REG_OPTION_CREATE_LINK */, KEY_ALL_ACCESS | KEY_CREATE_LINK,
                             nullptr, &key, nullptr);
    if (r != ERROR_SUCCESS) return Error("RegCreateKeyEx " + std::to_string(r));
    std::wstring link = Wide(target);
    r = RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(link.data()),
                       static_cast<DWORD>(link.size() * sizeof(wchar_t)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? "true" : Error("RegSetValueEx " + std::to_string(r));
}

using WindowDpiFn = UINT(WINAPI*)(HWND);
using WindowContextFn = void*(WINAPI*)(HWND);
using AwarenessFn = int(WINAPI*)(void*);

// {"dpi": GetDpiForWindow, "awareness": 0 unaware, 1 system, 2 per monitor}, or null
// where the system has neither call.
std::string WindowDpi(HWND h) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto dpi = reinterpret_cast<WindowDpiFn>(GetProcAddress(user32, "GetDpiForWindow"));
    auto context = reinterpret_cast<WindowContextFn>(GetProcAddress(user32, "GetWindowDpiAwarenessContext"));
    auto awareness = reinterpret_cast<AwarenessFn>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext"));
    if (!dpi || !context || !awareness) return "null";
    return "{\"dpi\":" + std::to_string(dpi(h)) + ",\"awareness\":" + std::to_string(awareness(context(h))) + "}";
}

// The probe measures in the screen's own pixels, whatever the dpi.
void BecomeDpiAware() {
    using SetContextFn = BOOL(WINAPI*)(void*);
    auto set = reinterpret_cast<SetContextFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"));
    if (set) set(reinterpret_cast<void*>(-4));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
}

std::string Run(const std::vector<std::string>& a) {
    if (a.empty()) return Error("empty command");
    const std::string& cmd = a[0];
    auto arg = [&](size_t i) -> std::string { return i < a.size() ? a[i] : std::string(); };
    if (cmd == "windows") return Windows(static_cast<DWORD>(std::strtoul(arg(1).c_str(), nullptr, 0)));
    if (cmd == "find") {  // find CLASS [TITLE...]
        std::string title;
        for (size_t i = 2; i < a.size(); ++i) title += (i > 2 ? " " : "") + a[i];
        HWND h = FindWindowW(Wide(arg(1)).c_str(), a.size() > 2 ? Wide(title).c_str() : nullptr);
        return h ? WindowJson(h) : "null";
    }
    if (cmd == "window") return WindowJson(ParseHwnd(arg(1)));
    if (cmd == "children") return Children(ParseHwnd(arg(1)));
    if (cmd == "post" || cmd == "send") {  // post HWND MSG WPARAM LPARAM
        HWND h = ParseHwnd(arg(1));
        UINT msg = static_cast<UINT>(std::strtoul(arg(2).c_str(), nullptr, 0));
        WPARAM wp = static_cast<WPARAM>(std::strtoll(arg(3).c_str(), nullptr, 0));
        LPARAM lp = static_cast<LPARAM>(std::strtoll(arg(4).c_str(), nullptr, 0));
        if (cmd == "post") return PostMessageW(h, msg, wp, lp) ? "true" : Error("PostMessage failed");
        DWORD_PTR result = 0;
        if (!Ask(h, msg, wp, lp, result)) return Error("SendMessage timed out");
        return std::to_string(static_cast<long long>(result));
    }
    if (cmd == "dpichanged") {  // dpichanged HWND DPI LEFT TOP RIGHT BOTTOM
        RECT r{std::atoi(arg(3).c_str()), std::atoi(arg(4).c_str()), std::atoi(arg(5).c_str()), std::atoi(arg(6).c_str())};
        return SendDpiChanged(ParseHwnd(arg(1)), std::atoi(arg(2).c_str()), r);
    }
    if (cmd == "cursor") {  // cursor [X Y]
        if (a.size() > 2) SetCursorPos(std::atoi(arg(1).c_str()), std::atoi(arg(2).c_str()));
        POINT p{};
        GetCursorPos(&p);
        return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
    }
    if (cmd == "focus") {  // focus HWND: the keyboard focus and the active window of its thread
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(ParseHwnd(arg(1)), nullptr), &info)) return Error("GetGUIThreadInfo failed");
        return "{\"focus\":" + Hex(info.hwndFocus) + ",\"active\":" + Hex(info.hwndActive) + "}";
    }
    if (cmd == "gettext") {  // gettext HWND: the text a control holds itself (edit boxes), by WM_GETTEXT
        wchar_t text[1024] = {};
        DWORD_PTR result = 0;
        if (!Ask(ParseHwnd(arg(1)), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), result))
            return Error("SendMessage timed out");
        return Quote(Utf8(text));
    }
    if (cmd == "settext") {  // settext HWND TEXT...: as if the user had typed it (WM_SETTEXT)
        std::string text;
        for (size_t i = 2; i < a.size(); ++i) text += (i > 2 ? " " : "") + a[i];
        std::wstring w = Wide(text);
        DWORD_PTR result = 0;
        if (!Ask(ParseHwnd(arg(1)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()), result))
            return Error("SendMessage timed out");
        return "true";
    }
    if (cmd == "screen") {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        HDC dc = GetDC(nullptr);
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return "{\"width\":" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + ",\"height\":" +
               std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ",\"work\":" + RectJson(work) +
               ",\"dpi\":" + std::to_string(dpi) + "}";
    }
    if (cmd == "count") {  // count PID: the windows of a process, children included
        DWORD pid = static_cast<DWORD>(std::atoi(arg(1).c_str()));
        std::vector<HWND> top;
        EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&top));
        long n = 0;
        for (HWND h : top) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != pid) continue;
            ++n;
            EnumChildWindows(h, CountChild, reinterpret_cast<LPARAM>(&n));
        }
        return std::to_string(n);
    }
    if (cmd == "kill") {  // kill PID: ends a process of this prefix at once
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(std::atoi(arg(1).c_str())));
        if (!process) return Error("OpenProcess failed");
        BOOL done = TerminateProcess(process, 9);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
        return done ? "true" : Error("TerminateProcess failed");
    }
    if (cmd == "regloop") {  // regloop SUBKEY: makes HKCU\SUBKEY a link to itself, which no one can open
        HANDLE token = nullptr;
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
        BYTE buffer[256];
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
        CloseHandle(token);
        wchar_t* sid = nullptr;
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid);
        std::string target = "\\Registry\\User\\" + Utf8(sid) + "\\" + arg(1);
        LocalFree(sid);
        return RegLink(arg(1), target);
    }
    if (cmd == "unlink") {  // unlink SUBKEY: removes a link made by regloop
        HKEY key = nullptr;
        LONG r = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(arg(1)).c_str(), 0x8 /* REG_OPTION_OPEN_LINK */, KEY_ALL_ACCESS, &key);
        if (r != ERROR_SUCCESS) return Error("RegOpenKeyEx " + std::to_string(r));
        r = RegDeleteKeyW(key, L"");
        RegCloseKey(key);
        return r == ERROR_SUCCESS ? "true" : Error("RegDeleteKey " + std::to_string(r));
    }
    if (cmd == "textmask") {  // textmask menu|message TEXT FACE...
        std::string face;
        for (size_t i = 3; i < a.size(); ++i) face += (i > 3 ? " " : "") + a[i];
        return TextMask(arg(1), arg(2), face);
    }

    if (cmd == "version" || cmd == "manifest" || cmd == "icongroups") {  // version PATH... / manifest / icongroups
        std::string path;
        for (size_t i = 1; i < a.size(); ++i) path += (i > 1 ? " " : "") + a[i];
        if (cmd == "icongroups") return IconGroups(Wide(path));
        return cmd == "version" ? VersionInfo(Wide(path)) : ManifestOf(Wide(path));
    }
    if (cmd == "decoy") {  // decoy CLASS CAPTION...: a hidden window that answers no message of its own
        std::wstring cls = Wide(arg(1));
        std::string caption;
        for (size_t i = 2; i < a.size(); ++i) caption += (i > 2 ? " " : "") + a[i];
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = cls.c_str();
        RegisterClassW(&wc);
        HWND h = CreateWindowExW(0, cls.c_str(), Wide(caption).c_str(), WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        return h ? Hex(h) : Error("CreateWindowEx failed");
    }
    if (cmd == "modules") return Modules(static_cast<DWORD>(std::atoi(arg(1).c_str())));
    if (cmd == "traydelete") {  // traydelete HWND ID: removes that window's tray icon, as a shell restart does
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = ParseHwnd(arg(1));
        data.uID = static_cast<UINT>(std::strtoul(arg(2).c_str(), nullptr, 0));
        return Shell_NotifyIconW(NIM_DELETE, &data) ? "true" : Error("Shell_NotifyIcon failed");
    }
    if (cmd == "dpi") return WindowDpi(ParseHwnd(arg(1)));
    if (cmd == "as") {  // as HWND COMMAND...: the command as that window's own program sees it (its dpi awareness)
        using ContextOfFn = void*(WINAPI*)(HWND);
        using SetThreadFn = void*(WINAPI*)(void*);
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        auto contextOf = reinterpret_cast<ContextOfFn>(GetProcAddress(user32, "GetWindowDpiAwarenessContext"));
        auto setThread = reinterpret_cast<SetThreadFn>(GetProcAddress(user32, "SetThreadDpiAwarenessContext"));
        if (!contextOf || !setThread) return Error("no per-thread dpi awareness");
        void* previous = setThread(contextOf(ParseHwnd(arg(1))));
        std::string answer = Run(std::vector<std::string>(a.begin() + 2, a.end()));
        setThread(previous);
        return answer;
    }  // dpi HWND: the dpi a window works at and its awareness
    if (cmd == "tooltexts") return ToolTexts(ParseHwnd(arg(1)));  // tooltexts HWND: its tools' texts
    if (cmd == "message") return std::to_string(RegisterWindowMessageW(Wide(arg(1)).c_str()));  // message NAME: its number
    if (cmd == "catchshow") return CatchShow(arg(1), static_cast<DWORD>(std::atoi(arg(2).c_str())));
    if (cmd == "resume") return Resume();
    return Error("unknown command " + cmd);
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    std::string p;
    while (in >> p) parts.push_back(p);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    BecomeDpiAware();
    if (argc > 1) {
        std::vector<std::string> a(argv + 1, argv + argc);
        std::cout << Run(a) << std::endl;
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "quit") break;
        std::cout << Run(Split(line)) << std::endl;
    }
    return 0;
}
