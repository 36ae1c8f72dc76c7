// The floor of the whole-program benchmark: N layered windows of Zorvane's frame size, each
// updated by its own 10 ms timer with a prepared bitmap and a new position, and nothing
// else: the cost of the window system's own update, which no presentation can go below.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/profile.h"
#include "forms/application.h"
#include "win32_frame_store.h"

namespace {

struct Sprite {
    HWND window;
    int x, y, dx, dy, phase;
};

std::vector<Sprite> g_sprites;
long long g_presentations = 0;
std::vector<const PreparedFrame*> g_frames;
const int kSize = core::ZorvaneProfile().frameSize;

LRESULT CALLBACK SpriteProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        Sprite& s = g_sprites[wp];
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        s.x += s.dx;
        s.y += s.dy;
        if (s.x < 0 || s.x + kSize > work.right) s.dx = -s.dx;
        if (s.y < 0 || s.y + kSize > work.bottom) s.dy = -s.dy;
        s.phase = (s.phase + 1) % static_cast<int>(g_frames.size());
        const PreparedFrame& f = *g_frames[static_cast<size_t>(s.phase)];
        POINT at{s.x, s.y}, source{0, 0};
        SIZE size{f.width, f.height};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(h, nullptr, &at, &size, f.dc.Handle(), &source, 0, &blend, ULW_ALPHA);
        ++g_presentations;
        return 0;
    }
    if (msg == WM_APP + 0x60) {  // the same count query as the programs': presentations
        return wp == 6 ? static_cast<LRESULT>(g_presentations) : -1;
    }
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    int count = std::atoi(commandLine);
    if (count <= 0) count = 2;
    forms::TApplication application(instance);
    for (int phase = 1; phase <= 8; ++phase)
        g_frames.push_back(&PreparedFrameNamed(std::to_string(phase) + "_7"));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SpriteProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"FloorSprite";
    RegisterClassExW(&wc);
    // Answers the benchmark's count query, like the programs' control window.
    CreateWindowExW(0, L"FloorSprite", L"floor counter", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    g_sprites.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Sprite& s = g_sprites[static_cast<size_t>(i)];
        s = {nullptr, 640, 400, 1 + i % 3, 1 + (i / 3) % 3, i % 8};
        s.window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"FloorSprite", L"floor",
                                   WS_POPUP, s.x, s.y, kSize, kSize, nullptr, nullptr, instance, nullptr);
        SetTimer(s.window, static_cast<UINT_PTR>(i), 10, nullptr);
        ShowWindow(s.window, SW_SHOWNA);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
