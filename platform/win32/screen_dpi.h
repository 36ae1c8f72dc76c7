#pragma once
#include <windows.h>

#include <string>

#include "flight/flight_host.h"
#include "win32_frame_store.h"

// The window layer's edge to scaled screens. The flight models work in 96-dpi pixels; a
// creature's work area goes in divided by dpi / 96, its place and frame come out
// multiplied by it. At 96 dpi every function here answers what it is given.

// The dots per inch of the primary monitor, where the creatures fly (the work area is
// the primary monitor's): the monitor's own where the system tells it, else the
// screen's. Read again at most every half second: a change of scale shows that soon.
int PrimaryMonitorDpi();

// The dots per inch of the monitor that holds a point of the screen.
int MonitorDpiAt(POINT point);

// The primary monitor's work area in 96-dpi pixels on a screen of `dpi`.
core::WorkAreaSize WorkAreaForDpi(int dpi);

// The primary screen's centre in 96-dpi pixels, where a new creature starts.
POINT ScreenCentreForDpi(int dpi);

// A place in 96-dpi pixels as a place on a screen of `dpi`.
POINT ScreenPointForDpi(int left, int top, int dpi);

// Frame `name` as a screen of `dpi` shows it: the 96-dpi frame at 96 dpi, else one made
// from the double-size frames at the scaled size; each prepared once.
const PreparedFrame& PreparedFrameForDpi(const std::string& name, int dpi);

// The sizes of a small icon (tray, caption) and a large one (Alt+Tab) on a screen of `dpi`,
// as the system asks for them there.
int SmallIconSizeForDpi(int dpi);
int LargeIconSizeForDpi(int dpi);
