#pragma once
#include <X11/Xlib.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/profile.h"
#include "x11_handles.h"

namespace x11 {

struct Rect {
    int x, y, width, height;
};

// What a dock reserves, as _NET_WM_STRUT_PARTIAL gives it: the widths at the root's
// left, right, top and bottom, then the first and last row or column of each.
using Strut = std::array<long, 12>;

// The monitor less what docks reserve on it: each strut that reaches the monitor moves
// the edge it lies along. Without struts (a window manager's own panels), the monitor's
// intersection with the window manager's work area. The whole monitor when nothing is
// left of it.
Rect MonitorWorkArea(Rect monitor, int rootWidth, int rootHeight, const std::vector<Strut>& struts,
                     const Rect* netWorkArea);

// What the window manager's stacking order tells of one of its clients.
struct StackedClient {
    bool normal;     // a normal window or a dialog (_NET_WM_WINDOW_TYPE; none given counts as normal)
    bool desktop;    // the desktop's own window, under all others (_NET_WM_WINDOW_TYPE_DESKTOP)
    bool keptAbove;  // _NET_WM_STATE_ABOVE
    bool hidden;     // _NET_WM_STATE_HIDDEN: minimised, or on another desktop
};

// Which client, of a stacking order from the bottom up, a creature among the windows is
// stacked just above: the topmost normal window that is neither kept above nor hidden,
// so panels, docks and keep-above windows stay over it, and the next window raised comes
// over it too. With no such window, the topmost desktop window, so the creature is not
// hidden under it; -1 when there is neither (the creature goes to the bottom).
int StackingAnchor(const std::vector<StackedClient>& bottomToTop);

// The connection to the X server and what the creatures need to know of it: the
// visual their windows use, the primary monitor, the work area and whether a
// compositing manager runs. The last three are kept up to date from the server's
// events, so reading them costs no round trip.
class XDisplay {
public:
    // Opens the display named by $DISPLAY; throws std::runtime_error when it cannot,
    // or when the server lacks the SHAPE, XFIXES (2.0) or RANDR extension.
    XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    Display* get() const { return display_.get(); }
    Window Root() const { return root_; }
    Atom Intern(const char* name);
    // Marks a window of ours for tools and compositors: class (lower-case instance and
    // the program's name), title and our process.
    void NameWindow(Window window, const core::ProductProfile& profile, const char* title);

    // The creatures' windows: 32-bit ARGB whenever the server has such a visual (shaped
    // while no compositing manager runs), else the screen's default visual with the
    // frames shown over black and shaped.
    bool Argb() const { return argb_; }
    Visual* CreatureVisual() const { return visual_; }
    int CreatureDepth() const { return depth_; }
    Colormap CreatureColormap() const { return colormap_ ? colormap_.get() : DefaultColormap(get(), screen_); }
    // A GC for drawables of the creatures' depth: uploads to frames' pixmaps and copies
    // from them into windows. A copy asks for no exposure events: nothing of a pixmap
    // is ever obscured.
    GC CreatureGc() const { return gc_.get(); }

    // The desktop's dots per inch as GTK reads it (DesktopDpi), within what the frames
    // serve (96 to 480), read at the start: the creatures and their places scale by
    // Dpi() / 96.
    int Dpi() const { return dpi_; }

    // A compositing manager owns the _NET_WM_CM_S<screen> selection now.
    bool Composited() const { return composited_; }
    // The primary monitor's area (the XRandR primary output's, or a monitor the user
    // marked primary); the first monitor, or the whole screen, when none is primary.
    Rect PrimaryMonitor() const { return primary_; }
    // The primary monitor's work area (MonitorWorkArea over the clients' struts and
    // _NET_WORKAREA of the current desktop). The creatures fly in its coordinates.
    Rect WorkArea() const { return workArea_; }

    // The top-level window (a window manager's frame) of the client StackingAnchor
    // chooses from _NET_CLIENT_LIST_STACKING: None when it chooses none, no value when
    // there is no stacking order (no window manager, or no clients).
    std::optional<Window> AnchorFrame();

    // Handles the events about the display itself (root properties, screen changes,
    // the compositor's selection). True when the event was one of those.
    bool HandleEvent(const XEvent& event);
    // Called after the compositor came or went.
    std::function<void()> OnCompositorChange;
    // Called when the window manager restacked its windows or changed the active one.
    std::function<void()> OnRestack;


private:
    void ReadCompositor();
    void ReadDpi();
    void ReadPrimaryMonitor();
    void ReadWorkArea();

    DisplayPtr display_;
    int screen_ = 0;
    Window root_ = 0;
    std::unordered_map<std::string, Atom> atoms_;
    bool argb_ = false;
    int dpi_ = 96;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    ColormapHandle colormap_;
    GcHandle gc_;
    bool composited_ = false;
    Atom compositorSelection_ = 0;
    Rect primary_{};
    Rect workArea_{};
    int shapeEvent_ = 0, xfixesEvent_ = 0, randrEvent_ = 0;
    bool monitorsKnown_ = false;  // RandR 1.5: the server lists monitors
};

}  // namespace x11
