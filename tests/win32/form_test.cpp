// A window's frame is measured at the dpi its layout is made for, not the system's.
#include <gtest/gtest.h>
#include <windows.h>

#include "forms/form.h"

namespace {

using MetricForDpiFn = int(WINAPI*)(int, UINT);

TEST(WindowSizeForClient, TheCaptionAndBordersGrowWithTheLayoutsDpi) {
    const auto metric = reinterpret_cast<MetricForDpiFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi"));
    ASSERT_NE(metric, nullptr) << "the system measures at one dpi only";
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    const SIZE client{300, 200};
    const SIZE at96 = forms::WindowSizeForClient(client, style, exStyle, 96);
    EXPECT_GT(at96.cy - client.cy, metric(SM_CYCAPTION, 96));
    for (int dpi : {120, 144, 192}) {
        SCOPED_TRACE(dpi);
        const SIZE scaled = forms::WindowSizeForClient(client, style, exStyle, dpi);
        // The borders may grow too (on Windows they do, under Wine they stay).
        EXPECT_GE(scaled.cy - at96.cy, metric(SM_CYCAPTION, dpi) - metric(SM_CYCAPTION, 96));
        EXPECT_GE(scaled.cx, at96.cx);
    }
}

}  // namespace
