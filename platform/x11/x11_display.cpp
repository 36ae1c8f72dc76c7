/*
 * Opens the X display and keeps what the creatures need from the desktop: a visual and GC for
 * their windows, whether a compositor runs, the primary monitor, its work area and the dpi. The
 * constructor selects root property, selection and RandR events, then reads each value once.
 * HandleEvent rereads the values an event touches and calls OnRestack or OnCompositorChange.
 * MonitorWorkArea and StackingAnchor take plain data, which ReadWorkArea and AnchorFrame gather
 * from the root's client lists while errors are ignored.
 */
#include "x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop_dpi.h"
#include "frame/frame_scale.h"

namespace x11 {

namespace {

// The 32-bit items of a property of that type (CARDINAL, WINDOW); empty when it is
// missing or of another type.
std::vector<long> LongsProperty(Display* d, Window w, Atom property, Atom itemType) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Asks for at most 4096 items without deleting the property. A property of another type
    // returns no items here, so the type check leaves values empty.
    if (XGetWindowProperty(d, w, property, 0, 4096, False, itemType, &type, &format, &count, &after, &data) ==
            Success &&
        type == itemType && format == 32 && data) {
        const long* longs = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as long
        values.assign(longs, longs + count);
    }
    // Data can be returned even when the checks fail, so it is freed in every case.
    if (data) XFree(data);
    return values;
}

std::vector<long> CardinalProperty(Display* d, Window w, Atom property) {
    return LongsProperty(d, w, property, XA_CARDINAL);
}

std::vector<long> AtomListProperty(Display* d, Window w, Atom property) {
    return LongsProperty(d, w, property, XA_ATOM);
}

std::vector<long> WindowListProperty(Display* d, Window w, Atom property) {
    return LongsProperty(d, w, property, XA_WINDOW);
}

}  // namespace

// Each strut holds the twelve values of _NET_WM_STRUT_PARTIAL: the left, right, top and bottom
// widths, then the start and end of each along its edge. An edge moves in only when the strut's
// span overlaps the monitor and the strut cuts deeper than the current edge.
Rect MonitorWorkArea(Rect m, int rootWidth, int rootHeight, const std::vector<Strut>& struts, const Rect* netWorkArea) {
    long left = m.x, top = m.y, right = m.x + m.width, bottom = m.y + m.height;
    // Along [from, to] (inclusive) a strut reaches the monitor's span [low, high).
    auto reaches = [](long from, long to, long low, long high) { return from < high && to >= low; };
    for (const Strut& s : struts) {
        if (s[0] > left && reaches(s[4], s[5], m.y, m.y + m.height)) left = s[0];
        // With a root 3840 wide and two monitors 1920 wide, a right strut of 40 spanning y 0 to
        // 1079 gives the right monitor right = 3800; for the left monitor, whose right edge is
        // 1920, 3800 is not smaller, so its right edge stays.
        if (rootWidth - s[1] < right && reaches(s[6], s[7], m.y, m.y + m.height)) right = rootWidth - s[1];
        if (s[2] > top && reaches(s[8], s[9], m.x, m.x + m.width)) top = s[2];
        if (rootHeight - s[3] < bottom && reaches(s[10], s[11], m.x, m.x + m.width)) bottom = rootHeight - s[3];
    }
    // _NET_WORKAREA is one rectangle over all monitors, cut by every dock on any of
    // them: the docks' own struts say which monitor they stand on.
    if (struts.empty() && netWorkArea) {
        left = std::max<long>(left, netWorkArea->x);
        top = std::max<long>(top, netWorkArea->y);
        right = std::min<long>(right, netWorkArea->x + netWorkArea->width);
        bottom = std::min<long>(bottom, netWorkArea->y + netWorkArea->height);
    }
    // If the cuts leave nothing, for example when docks cover the whole monitor or _NET_WORKAREA
    // lies elsewhere, the whole monitor is returned.
    if (right <= left || bottom <= top) return m;
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// Throws when no display opens, naming the one DISPLAY points to.
XDisplay::XDisplay() : display_(XOpenDisplay(nullptr)) {
    if (!display_) {
        const char* name = XDisplayName(nullptr);
        throw std::runtime_error(std::string("Cannot open the X display \"") + (name ? name : "") +
                                 "\" (is DISPLAY set?)");
    }
    Display* d = get();
    screen_ = DefaultScreen(d);
    root_ = RootWindow(d, screen_);

    int error = 0, major = 0, minor = 0;
    // SHAPE, XFIXES 2 and RANDR are required; the event bases saved here let HandleEvent recognise
    // their events.
    if (!XShapeQueryExtension(d, &shapeEvent_, &error))
        throw std::runtime_error("The X server has no SHAPE extension");
    if (!XFixesQueryExtension(d, &xfixesEvent_, &error) || !XFixesQueryVersion(d, &major, &minor) || major < 2)
        throw std::runtime_error("The X server has no XFIXES extension of version 2 or later");
    if (!XRRQueryExtension(d, &randrEvent_, &error) || !XRRQueryVersion(d, &major, &minor))
        throw std::runtime_error("The X server has no RANDR extension");
    // By now major and minor hold RANDR's version, because XRRQueryVersion overwrote the XFIXES
    // values. RANDR 1.5 brings XRRGetMonitors; without it ReadPrimaryMonitor reads CRTCs instead.
    monitorsKnown_ = major > 1 || (major == 1 && minor >= 5);

    // A running compositor owns _NET_WM_CM_S followed by the screen number, for example
    // _NET_WM_CM_S0.
    compositorSelection_ = Intern(("_NET_WM_CM_S" + std::to_string(screen_)).c_str());
    ReadCompositor();

    // The visual is chosen once: windows keep the depth they were made with. 32-bit
    // whenever the server has it, compositor or not: a compositor that starts later
    // (often just after the programs at log-in) then blends them; until it does they
    // are shaped and look as a 24-bit window would.
    XVisualInfo info{};
    if (XMatchVisualInfo(d, screen_, 32, TrueColor, &info)) {
        argb_ = true;
        visual_ = info.visual;
        depth_ = 32;
        // A 32-bit visual is not the default visual, so windows made on it need a colormap of
        // their own.
        colormap_ = ColormapHandle(d, XCreateColormap(d, root_, visual_, AllocNone));
    } else {
        visual_ = DefaultVisual(d, screen_);
        depth_ = DefaultDepth(d, screen_);
        // Without a 32-bit visual only a 24-bit TrueColor default is accepted; any other depth or
        // class throws.
        if (depth_ != 24 || visual_->c_class != TrueColor)
            throw std::runtime_error("The screen's default visual is not 24-bit TrueColor");
    }

    {
        // A GC is made on a drawable of its depth; this one is only the mould.
        const Pixmap mould = XCreatePixmap(d, root_, 1, 1, static_cast<unsigned>(depth_));
        XGCValues values{};
        values.graphics_exposures = False;
        // With graphics exposures off, copies drawn with this GC send no GraphicsExpose or
        // NoExpose events.
        gc_ = GcHandle(d, XCreateGC(d, mould, GCGraphicsExposures, &values));
        XFreePixmap(d, mould);
    }

    // Root property changes bring the work area, current desktop and stacking updates that
    // HandleEvent watches for.
    XSelectInput(d, root_, PropertyChangeMask);
    XFixesSelectSelectionInput(d, root_, compositorSelection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XRRSelectInput(d, root_, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    // Order matters: ReadWorkArea cuts the work area from primary_, so the monitor must be read
    // first.
    ReadPrimaryMonitor();
    ReadWorkArea();
    ReadDpi();
}

void XDisplay::ReadDpi() {
    Display* d = get();
    std::optional<int> resource;
    // ReadDpi runs only from the constructor, so the dpi stays as it was read then.
    if (const char* resources = XResourceManagerString(d)) resource = ResourceDpi(resources);
    std::optional<int> xsettings;
    // The XSETTINGS manager owns _XSETTINGS_S followed by the screen number.
    const Window manager = XGetSelectionOwner(d, Intern(("_XSETTINGS_S" + std::to_string(screen_)).c_str()));
    if (manager != None) {
        // The manager may go between the two requests: that error is expected.
        XSync(d, False);
        // The XSync before this hands earlier requests' errors to the previous handler. From here
        // until the second XSync every error is ignored, so a manager that has gone leaves
        // xsettings empty.
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const Atom settings = Intern("_XSETTINGS_SETTINGS");
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so up to 65536 of them are asked for; only the
        // settings type in 8-bit format is parsed.
        if (XGetWindowProperty(d, manager, settings, 0, 1 << 16, False, settings, &type, &format, &count, &after,
                               &data) == Success &&
            type == settings && format == 8 && data)
            xsettings = XSettingsDpi(std::vector<unsigned char>(data, data + count));
        if (data) XFree(data);
        XSync(d, False);
        XSetErrorHandler(previous);
    }
    // getenv answers null when GDK_SCALE is unset, and DesktopDpi then applies no scale; the
    // combined value goes through EffectiveDpi.
    dpi_ = core::EffectiveDpi(DesktopDpi(xsettings, resource, std::getenv("GDK_SCALE")));
}

// Each name goes to the server once; later calls answer from atoms_. Because only_if_exists is
// False, an unknown name is created on the server.
Atom XDisplay::Intern(const char* name) {
    auto it = atoms_.find(name);
    if (it != atoms_.end()) return it->second;
    const Atom atom = XInternAtom(get(), name, False);
    atoms_.emplace(name, atom);
    return atom;
}

void XDisplay::NameWindow(Window window, const core::ProductProfile& profile, const char* title) {
    std::string instance = core::LowerCaseName(profile);
    // Sets WM_CLASS, with the profile's lower-case name as the instance and programName as the
    // class.
    XClassHint classHint{instance.data(), const_cast<char*>(profile.programName)};
    XSetClassHint(get(), window, &classHint);
    XStoreName(get(), window, title);
    // Format-32 data is passed as longs, so the pid is held in a long.
    const long pid = getpid();
    XChangeProperty(get(), window, Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

void XDisplay::ReadCompositor() { composited_ = XGetSelectionOwner(get(), compositorSelection_) != None; }

void XDisplay::ReadPrimaryMonitor() {
    Display* d = get();
    // Starts from the whole screen, which stays when neither RandR path finds an area.
    primary_ = {0, 0, DisplayWidth(d, screen_), DisplayHeight(d, screen_)};
    // The server's monitors: one for each active output, the primary output's marked
    // primary, unless the user made others of parts of the screen (xrandr --setmonitor).
    int count = 0;
    XRRMonitorInfo* monitors = monitorsKnown_ ? XRRGetMonitors(d, root_, True, &count) : nullptr;
    if (monitors) {
        const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
        for (int i = 0; i < count; ++i)
            if (monitors[i].primary) chosen = &monitors[i];
        if (chosen && chosen->width > 0 && chosen->height > 0)
            primary_ = {chosen->x, chosen->y, chosen->width, chosen->height};
        XRRFreeMonitors(monitors);
        // Only a server that reports no monitors goes on to the CRTCs. A chosen monitor with zero
        // size leaves primary_ as the whole screen.
        if (count > 0) return;
    }
    // A server before RandR 1.5: the primary output's CRTC, or the first active one.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root_);
    if (!resources) return;
    // A CRTC counts only with a mode and a nonzero size, and only then does it change area.
    auto crtcArea = [&](RRCrtc crtc, Rect& area) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(d, resources, crtc);
        bool active = info && info->mode != None && info->width > 0 && info->height > 0;
        if (active) area = {info->x, info->y, static_cast<int>(info->width), static_cast<int>(info->height)};
        if (info) XRRFreeCrtcInfo(info);
        return active;
    };
    bool found = false;
    // XRRGetOutputPrimary answers 0 when no output is primary; then, or when the primary output
    // has no active CRTC, the first active CRTC in the list is used.
    if (RROutput primary = XRRGetOutputPrimary(d, root_)) {
        if (XRROutputInfo* output = XRRGetOutputInfo(d, resources, primary)) {
            if (output->crtc) found = crtcArea(output->crtc, primary_);
            XRRFreeOutputInfo(output);
        }
    }
    for (int i = 0; !found && i < resources->ncrtc; ++i) found = crtcArea(resources->crtcs[i], primary_);
    XRRFreeScreenResources(resources);
}

void XDisplay::ReadWorkArea() {
    Display* d = get();
    const std::vector<long> areas = CardinalProperty(d, root_, Intern("_NET_WORKAREA"));
    const std::vector<long> current = CardinalProperty(d, root_, Intern("_NET_CURRENT_DESKTOP"));
    std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    // _NET_WORKAREA holds four values per desktop. With 2 desktops (8 values) and current desktop
    // 3, 8 < 16, so the first desktop's rectangle is used.
    if (areas.size() < 4 * (desktop + 1)) desktop = 0;
    Rect net{};
    // A width or height that is not positive means there is no usable rectangle.
    const bool hasNet = areas.size() >= 4 && areas[4 * desktop + 2] > 0 && areas[4 * desktop + 3] > 0;
    if (hasNet)
        net = {static_cast<int>(areas[4 * desktop]), static_cast<int>(areas[4 * desktop + 1]),
               static_cast<int>(areas[4 * desktop + 2]), static_cast<int>(areas[4 * desktop + 3])};
    const int width = DisplayWidth(d, screen_), height = DisplayHeight(d, screen_);
    std::vector<Strut> struts;
    // A client may go between the list and its properties: that error is expected.
    XSync(d, False);
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (long client : WindowListProperty(d, root_, Intern("_NET_CLIENT_LIST"))) {
        std::vector<long> v = CardinalProperty(d, static_cast<Window>(client), Intern("_NET_WM_STRUT_PARTIAL"));
        if (v.size() < 12) {
            // The older form reserves along the whole edge.
            v = CardinalProperty(d, static_cast<Window>(client), Intern("_NET_WM_STRUT"));
            if (v.size() < 4) continue;
            v.resize(4);
            // The older four-value strut is widened to twelve values with spans over the whole
            // screen: 0 to height-1 for left and right, 0 to width-1 for top and bottom. It
            // therefore reaches every monitor on its edge.
            v.insert(v.end(), {0, height - 1, 0, height - 1, 0, width - 1, 0, width - 1});
        }
        Strut s{};
        std::copy(v.begin(), v.begin() + 12, s.begin());
        // Clients whose widths are all zero reserve nothing and are left out, so they do not stop
        // _NET_WORKAREA from being used when no real strut exists.
        if (s[0] || s[1] || s[2] || s[3]) struts.push_back(s);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    workArea_ = MonitorWorkArea(primary_, width, height, struts, hasNet ? &net : nullptr);
}

// Searches from the top for the highest normal client that is neither kept above nor hidden.
// Without one it takes the highest desktop window, else -1. For [desktop, normal, normal kept
// above] it answers 1.
int StackingAnchor(const std::vector<StackedClient>& bottomToTop) {
    for (int i = static_cast<int>(bottomToTop.size()) - 1; i >= 0; --i) {
        const StackedClient& c = bottomToTop[static_cast<std::size_t>(i)];
        if (c.normal && !c.keptAbove && !c.hidden) return i;
    }
    for (int i = static_cast<int>(bottomToTop.size()) - 1; i >= 0; --i)
        if (bottomToTop[static_cast<std::size_t>(i)].desktop) return i;
    return -1;
}

// Answers the root's child that holds the anchor client, which is its frame when the window
// manager reparents; it answers None when there is no anchor or the tree query fails, and nullopt
// when the stacking list is empty.
std::optional<Window> XDisplay::AnchorFrame() {
    Display* d = get();
    const std::vector<long> stacking = WindowListProperty(d, root_, Intern("_NET_CLIENT_LIST_STACKING"));
    if (stacking.empty()) return std::nullopt;
    const Atom normal = Intern("_NET_WM_WINDOW_TYPE_NORMAL"), dialog = Intern("_NET_WM_WINDOW_TYPE_DIALOG"),
               desktop = Intern("_NET_WM_WINDOW_TYPE_DESKTOP"), above = Intern("_NET_WM_STATE_ABOVE"), hidden = Intern("_NET_WM_STATE_HIDDEN");
    std::vector<StackedClient> clients;
    // A client may go between the list and its properties: that error is expected.
    XSync(d, False);
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (long client : stacking) {
        const std::vector<long> types = AtomListProperty(d, static_cast<Window>(client), Intern("_NET_WM_WINDOW_TYPE"));
        const std::vector<long> state = AtomListProperty(d, static_cast<Window>(client), Intern("_NET_WM_STATE"));
        auto has = [](const std::vector<long>& atoms, Atom atom) {
            return std::find(atoms.begin(), atoms.end(), static_cast<long>(atom)) != atoms.end();
        };
        // The first type given is the one the window manager goes by.
        const bool isNormal = types.empty() || static_cast<Atom>(types.front()) == normal ||
                              static_cast<Atom>(types.front()) == dialog;
        const bool isDesktop = !types.empty() && static_cast<Atom>(types.front()) == desktop;
        // A window with no type counts as normal, and so does a dialog.
        clients.push_back({isNormal, isDesktop, has(state, above), has(state, hidden)});
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    const int anchor = StackingAnchor(clients);
    Window top = anchor < 0 ? None : static_cast<Window>(stacking[static_cast<std::size_t>(anchor)]);
    // Up to the child of the root that holds it.
    while (top != None) {
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, top, &rootReturn, &parent, &children, &n)) return None;
        if (children) XFree(children);
        // Stops at the root's direct child, so a reparenting window manager's frame is answered,
        // not the client.
        if (parent == root_) break;
        top = parent;
    }
    return top;
}

// Answers true for the events the display takes for itself, which then reach no window.
bool XDisplay::HandleEvent(const XEvent& event) {
    // Every root property change is consumed here, including ones that change nothing.
    if (event.type == PropertyNotify && event.xproperty.window == root_) {
        const Atom atom = event.xproperty.atom;
        if (atom == Intern("_NET_WORKAREA") || atom == Intern("_NET_CURRENT_DESKTOP")) ReadWorkArea();
        // A change of the active window is treated the same as a change of stacking.
        if ((atom == Intern("_NET_CLIENT_LIST_STACKING") || atom == Intern("_NET_ACTIVE_WINDOW")) && OnRestack)
            OnRestack();
        return true;
    }
    // Any XFixes selection event counts, but OnCompositorChange runs only when ownership has
    // switched between none and some.
    if (event.type == xfixesEvent_ + XFixesSelectionNotify) {
        const bool was = composited_;
        ReadCompositor();
        if (was != composited_ && OnCompositorChange) OnCompositorChange();
        return true;
    }
    if (event.type == randrEvent_ + RRScreenChangeNotify || event.type == randrEvent_ + RRNotify) {
        // XRRUpdateConfiguration lets Xlib's DisplayWidth and DisplayHeight follow the new screen
        // size before they are read again.
        XRRUpdateConfiguration(const_cast<XEvent*>(&event));
        // The monitor is read before the work area, since the work area is cut from it.
        ReadPrimaryMonitor();
        ReadWorkArea();
        return true;
    }
    return false;
}

}  // namespace x11
