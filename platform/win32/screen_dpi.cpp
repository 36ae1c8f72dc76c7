#include "screen_dpi.h"

#include "forms/system_library.h"
#include "frame/frame_scale.h"
#include "product.h"

namespace {

// Looked up at run time: older systems lack them, and the exe must start there.
using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using MetricForDpiFn = int(WINAPI*)(int, UINT);

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

DpiForMonitorFn DpiForMonitor() {
    static const DpiForMonitorFn fn = [] {
        HMODULE shcore = forms::LoadSystemLibrary(L"shcore.dll");
        return shcore ? reinterpret_cast<DpiForMonitorFn>(GetProcAddress(shcore, "GetDpiForMonitor")) : nullptr;
    }();
    return fn;
}

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    if (dc) ReleaseDC(nullptr, dc);
    return core::EffectiveDpi(dpi);
}

int MonitorDpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    if (DpiForMonitorFn fn = DpiForMonitor(); fn && monitor && SUCCEEDED(fn(monitor, kEffectiveDpi, &x, &y)))
        return core::EffectiveDpi(static_cast<int>(x));
    return ScreenDpi();
}

}  // namespace

// Every creature asks each tick, and a monitor lookup can cost a tenth of a millisecond
// (under Wine it rereads the display configuration).
int PrimaryMonitorDpi() {
    constexpr DWORD kKeptMilliseconds = 500;
    static int dpi = 0;
    static DWORD readAt = 0;
    const DWORD now = GetTickCount();
    if (dpi == 0 || now - readAt >= kKeptMilliseconds) {
        dpi = MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
        readAt = now;
    }
    return dpi;
}

int MonitorDpiAt(POINT point) { return MonitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST)); }

core::WorkAreaSize WorkAreaForDpi(int dpi) {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return {core::UnscaleForDpi(r.right - r.left, dpi), core::UnscaleForDpi(r.bottom - r.top, dpi)};
}

POINT ScreenCentreForDpi(int dpi) {
    return {core::UnscaleForDpi(GetSystemMetrics(SM_CXSCREEN), dpi) / 2,
            core::UnscaleForDpi(GetSystemMetrics(SM_CYSCREEN), dpi) / 2};
}

POINT ScreenPointForDpi(int left, int top, int dpi) { return {core::ScaleForDpi(left, dpi), core::ScaleForDpi(top, dpi)}; }

namespace {

// Before Windows 10 1607 the system's metrics are those of its own dpi, the only one there
// is to ask for: scaled from there.
int MetricForDpi(int metric, int dpi) {
    static const auto forDpi = reinterpret_cast<MetricForDpiFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi"));
    if (forDpi) return forDpi(metric, static_cast<UINT>(dpi));
    return MulDiv(GetSystemMetrics(metric), dpi, ScreenDpi());
}

}  // namespace

int SmallIconSizeForDpi(int dpi) { return MetricForDpi(SM_CXSMICON, dpi); }

int LargeIconSizeForDpi(int dpi) { return MetricForDpi(SM_CXICON, dpi); }

const PreparedFrame& PreparedFrameForDpi(const std::string& name, int dpi) {
    const core::FrameChoice choice = core::FrameChoiceForDpi(Product().frameSize, dpi);
    return choice.set == core::FrameSet::Base ? PreparedFrameNamed(name) : PreparedFrameAtSize(name, choice.size);
}
