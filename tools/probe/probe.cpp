// A small inspector for end-to-end tests, run with Wine in the same prefix as the program
// under test. Reads one command per line from stdin (or one from its arguments) and
// answers one JSON line per command.
#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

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
        std::string j = WindowJson(c);
        j.pop_back();
        out += j + ",\"inparent\":" + RectJson(r) + ",\"checked\":" +
               std::to_string(SendMessageW(c, BM_GETCHECK, 0, 0)) + "}";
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
        if (!SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &result)) return Error("SendMessage timed out");
        return std::to_string(static_cast<long long>(result));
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
        if (!SendMessageTimeoutW(ParseHwnd(arg(1)), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &result))
            return Error("SendMessage timed out");
        return Quote(Utf8(text));
    }
    if (cmd == "settext") {  // settext HWND TEXT...: as if the user had typed it (WM_SETTEXT)
        std::string text;
        for (size_t i = 2; i < a.size(); ++i) text += (i > 2 ? " " : "") + a[i];
        std::wstring w = Wide(text);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(ParseHwnd(arg(1)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()), SMTO_ABORTIFHUNG, 5000, &result))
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
    if (cmd == "traydelete") {  // traydelete HWND ID: removes that window's tray icon, as a shell restart does
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = ParseHwnd(arg(1));
        data.uID = static_cast<UINT>(std::strtoul(arg(2).c_str(), nullptr, 0));
        return Shell_NotifyIconW(NIM_DELETE, &data) ? "true" : Error("Shell_NotifyIcon failed");
    }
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
