#pragma once
// Answers the message boxes that a test opens on its own thread: a second thread waits
// for a box of this process (never another program's), notes what it shows, and presses
// OK on every box of ours until the test is done with it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class BoxWatcher {
public:
    struct Seen {
        bool found = false;
        std::wstring caption;
        std::wstring text;
        std::wstring button;
        int boxesAtOnce = 0;  // boxes of ours visible when the first was looked at
    };

    // settleMs: how long the first box stays open before it is answered. appearMs: how long
    // to wait for it at most.
    explicit BoxWatcher(DWORD settleMs = 300, DWORD appearMs = 5000)
        : thread_([this, settleMs, appearMs] { Watch([] { return false; }, settleMs, appearMs); }) {}

    // Keeps the first box open until `heldLongEnough` holds (asked on this second thread),
    // for at most kHoldMs: a test that wants timers to tick inside the box waits for the
    // ticks themselves, not for a time that a loaded machine may not give them.
    static constexpr DWORD kHoldMs = 20000;
    explicit BoxWatcher(std::function<bool()> heldLongEnough, DWORD appearMs = 5000)
        : thread_([this, heldLongEnough, appearMs] { Watch(heldLongEnough, kHoldMs, appearMs); }) {}

    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    ~BoxWatcher() { Finish(); }

    // Stops watching once no box of ours is left, and tells what the first box showed.
    const Seen& Finish() {
        if (thread_.joinable()) {
            done_ = true;
            thread_.join();
        }
        return seen_;
    }

    static int OwnVisibleBoxes() {
        Boxes boxes;
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&boxes));
        return boxes.count;
    }

private:
    struct Boxes {
        HWND first = nullptr;
        int count = 0;
    };

    static BOOL CALLBACK CollectBox(HWND h, LPARAM lp) {
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(h)) {
            auto* boxes = reinterpret_cast<Boxes*>(lp);
            if (!boxes->first) boxes->first = h;
            ++boxes->count;
        }
        return TRUE;
    }

    static HWND OwnBox() {
        Boxes boxes;
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&boxes));
        return boxes.first;
    }

    void Watch(const std::function<bool()>& heldLongEnough, DWORD holdMs, DWORD appearMs) {
        const DWORD start = GetTickCount();
        HWND box = nullptr;
        while (!(box = OwnBox())) {
            // Nothing came: the test's own check on found reports it.
            if (done_ || GetTickCount() - start > appearMs) return;
            Sleep(10);
        }
        const DWORD shown = GetTickCount();
        do Sleep(10);
        while (!heldLongEnough() && GetTickCount() - shown < holdMs);
        wchar_t text[256] = {};
        GetWindowTextW(box, text, 256);
        seen_.caption = text;
        GetDlgItemTextW(box, 0xFFFF, text, 256);  // a message box's text control
        seen_.text = text;
        GetDlgItemTextW(box, IDOK, text, 256);
        seen_.button = text;
        seen_.boxesAtOnce = OwnVisibleBoxes();
        seen_.found = true;
        // Every box of ours is answered, also one that opens while the test finishes; a box
        // that will not close is left after a while rather than hanging the test run.
        DWORD doneAt = 0;
        while (!done_ || OwnBox()) {
            if (HWND open = OwnBox()) PostMessageW(open, WM_COMMAND, IDOK, 0);
            if (done_ && !doneAt) doneAt = GetTickCount();
            if (doneAt && GetTickCount() - doneAt > 5000) return;
            Sleep(20);
        }
    }

    Seen seen_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
