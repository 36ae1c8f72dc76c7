/*
 * Shows the icon through the XEmbed system-tray protocol of an X11 screen. Dock looks up the owner
 * of the screen's _NET_SYSTEM_TRAY_S selection. DockInto then makes a GtkPlug and sends that tray
 * a dock request carrying the plug's window. The tray's embedding reaches OnEmbedded, which
 * reports docked. Filter sees every X event: it docks into a tray that announces itself while
 * wanted_ is set, and drops the plug when the current tray is destroyed.
 */
#include "xembed_tray_icon.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#include <X11/Xatom.h>

#include <algorithm>

namespace linux_tray {
namespace {

// The system-tray protocol's dock request, sent as the second word of the opcode message.
constexpr long kRequestDock = 0;

// The icon image nearest the size the tray gives, scaled to fit.
const IconImage* Nearest(const std::vector<IconImage>& icons, int size) {
    const IconImage* best = nullptr;
    for (const IconImage& icon : icons) {
        // Example with widths 16, 32 and 48: for size 24 the smallest that fits wins, which is 32;
        // for 64 none fits, so the largest, 48, is taken. An empty list gives null. Only widths
        // are compared.
        if (!best) {
            best = &icon;
            continue;
        }
        const bool fits = icon.width >= size, bestFits = best->width >= size;
        if ((fits && (!bestFits || icon.width < best->width)) || (!fits && !bestFits && icon.width > best->width))
            best = &icon;
    }
    return best;
}

cairo_surface_t* Surface(const IconImage& icon) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each row starts at y * stride, not at y * width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * icon.width + x) * 4];
            const std::uint32_t a = p[3];
            // Cairo wants premultiplied colour in a native-order word. For red 255, green 128,
            // blue 0 at alpha 128, this gives 128, 64 and 0, so the word is 0x80804000.
            const std::uint32_t pixel = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
            *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = pixel;
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

XEmbedTrayIcon::XEmbedTrayIcon(GdkDisplay* display, std::string tip, std::vector<IconImage> icons, Events events)
    : display_(display),
      xdisplay_(gdk_x11_display_get_xdisplay(display)),
      tip_(std::move(tip)),
      icons_(std::move(icons)),
      events_(std::move(events)) {
    GdkScreen* screen = gdk_display_get_default_screen(display_);
    // For example, screen 0 is served by the owner of _NET_SYSTEM_TRAY_S0.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
    selection_ = XInternAtom(xdisplay_, selection.c_str(), False);
    managerAtom_ = XInternAtom(xdisplay_, "MANAGER", False);
    opcode_ = XInternAtom(xdisplay_, "_NET_SYSTEM_TRAY_OPCODE", False);
    visualAtom_ = XInternAtom(xdisplay_, "_NET_SYSTEM_TRAY_VISUAL", False);
    // A tray announces itself to the root window's structure listeners.
    GdkWindow* root = gdk_screen_get_root_window(screen);
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_STRUCTURE_MASK));
    // A null window filters every event of the display, so both root messages and the tray's
    // DestroyNotify reach Filter.
    gdk_window_add_filter(nullptr, Filter, this);
}

XEmbedTrayIcon::~XEmbedTrayIcon() {
    gdk_window_remove_filter(nullptr, Filter, this);
    DestroyPlug();
}

Window XEmbedTrayIcon::FindManager() {
    // The grab keeps the owner from changing between reading it and selecting its events; errors
    // from a window already gone are trapped and ignored.
    XGrabServer(xdisplay_);
    const Window manager = XGetSelectionOwner(xdisplay_, selection_);
    if (manager != None) {
        // Its end is what tells us the tray went away.
        gdk_x11_display_error_trap_push(display_);
        XSelectInput(xdisplay_, manager, StructureNotifyMask);
        gdk_x11_display_error_trap_pop_ignored(display_);
    }
    XUngrabServer(xdisplay_);
    // Sends the ungrab at once.
    XFlush(xdisplay_);
    return manager;
}

bool XEmbedTrayIcon::Dock() {
    wanted_ = true;
    // An existing plug counts as docked even while the tray has yet to embed it.
    if (docked_ || plug_) return true;
    manager_ = FindManager();
    // wanted_ stays set, so Filter uses a tray that starts later.
    if (manager_ == None) return false;
    DockInto(manager_);
    return true;
}

void XEmbedTrayIcon::Undock() {
    // Cleared so that Filter no longer docks into trays that start.
    wanted_ = false;
    DestroyPlug();
}

void XEmbedTrayIcon::DestroyPlug() {
    if (!plug_) return;
    GtkWidget* plug = plug_;
    // Cleared before destroying, so an embedded notification raised during destruction no longer
    // matches plug_ in OnEmbedded.
    plug_ = nullptr;
    gtk_widget_destroy(plug);
    gdk_display_sync(display_);  // gone from the tray before anything else happens
    if (docked_) SetDocked(false);
}

void XEmbedTrayIcon::SetDocked(bool docked) {
    docked_ = docked;
    if (events_.docked) events_.docked(docked);
}

void XEmbedTrayIcon::DockInto(Window manager) {
    DestroyPlug();
    // The tray may ask for a visual with alpha; then the icon draws on a clear ground,
    // else on the tray's own background (parent-relative).
    GdkScreen* screen = gdk_display_get_default_screen(display_);
    GdkVisual* visual = nullptr;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display_);
    // Xlib returns format-32 properties as longs, so the one visual id is read as unsigned long.
    const int status = XGetWindowProperty(xdisplay_, manager, visualAtom_, 0, 1, False, XA_VISUALID, &type, &format,
                                          &count, &after, &data);
    const bool failed = gdk_x11_display_error_trap_pop(display_) != 0;
    if (!failed && status == Success && type == XA_VISUALID && format == 32 && count == 1)
        visual = gdk_x11_screen_lookup_visual(screen, static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data)));
    if (data) XFree(data);
    // A visual without 32-bit depth has no alpha, and the icon then draws on the tray's
    // background.
    rgba_ = visual && gdk_visual_get_depth(visual) == 32;

    plug_ = gtk_plug_new(0);
    if (visual) gtk_widget_set_visual(plug_, visual);
    gtk_widget_set_app_paintable(plug_, TRUE);
    gtk_widget_add_events(plug_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    // A 16×16 minimum; the tray may give more.
    gtk_widget_set_size_request(plug_, 16, 16);
    gtk_window_set_title(GTK_WINDOW(plug_), tip_.c_str());
    gtk_widget_set_tooltip_text(plug_, tip_.c_str());
    g_signal_connect(plug_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(plug_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(plug_, "notify::embedded", G_CALLBACK(OnEmbedded), this);
    // A tray that goes away hands the plug back: it must not be destroyed by that.
    g_signal_connect(plug_, "delete-event", G_CALLBACK(gtk_true), nullptr);
    gtk_widget_realize(plug_);
    if (!rgba_) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        // Parent-relative drawing cannot go through an off-screen buffer.
        gtk_widget_set_double_buffered(plug_, FALSE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        XSetWindowBackgroundPixmap(xdisplay_, GDK_WINDOW_XID(gtk_widget_get_window(plug_)), ParentRelative);
    }
    gtk_widget_show(plug_);

    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = manager;
    message.message_type = opcode_;
    message.format = 32;
    message.data.l[0] = CurrentTime;
    // The message's words are the time, the opcode and the plug's window id.
    message.data.l[1] = kRequestDock;
    message.data.l[2] = static_cast<long>(gtk_plug_get_id(GTK_PLUG(plug_)));
    gdk_x11_display_error_trap_push(display_);
    XSendEvent(xdisplay_, manager, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    // Synced inside the trap, so a tray that died meanwhile raises its error here and the error is
    // ignored.
    XSync(xdisplay_, False);
    gdk_x11_display_error_trap_pop_ignored(display_);
}

GdkFilterReturn XEmbedTrayIcon::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    auto* icon = static_cast<XEmbedTrayIcon*>(self);
    const XEvent* event = static_cast<const XEvent*>(xevent);
    // A MANAGER message on the root with this screen's selection in its second word announces a
    // new tray; DockInto drops any current plug first.
    if (event->type == ClientMessage && event->xclient.message_type == icon->managerAtom_ &&
        static_cast<Atom>(event->xclient.data.l[1]) == icon->selection_) {
        // A tray started: dock into it when wanted.
        if (icon->wanted_) {
            icon->manager_ = icon->FindManager();
            if (icon->manager_ != None) icon->DockInto(icon->manager_);
        }
    } else if (event->type == DestroyNotify && event->xdestroywindow.window == icon->manager_ && icon->manager_ != None) {
        // The tray went away: the icon waits for the next one.
        icon->manager_ = None;
        // DestroyPlug also reports docked(false) when the plug had been embedded.
        icon->DestroyPlug();
    }
    // Events are always passed on, so GDK still handles them.
    return GDK_FILTER_CONTINUE;
}

gboolean XEmbedTrayIcon::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* icon = static_cast<XEmbedTrayIcon*>(self);
    const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
    if (icon->rgba_) {
        cairo_save(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // The SOURCE operator replaces rather than blends, so the window becomes fully clear.
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_surface_t* target = cairo_get_target(cr);
        cairo_surface_flush(target);
        // The X server paints the parent-relative background. Cairo is flushed before and marked
        // dirty after, so its view of the surface matches.
        XClearArea(icon->xdisplay_, GDK_WINDOW_XID(gtk_widget_get_window(widget)), 0, 0, width, height, False);
        cairo_surface_mark_dirty(target);
    }
    const int size = std::min(width, height);
    // Chosen for the device's pixels: with GDK_SCALE a 16-pixel slot is 32 pixels on the
    // screen, which the 32-pixel picture fills exactly.
    const IconImage* image = Nearest(icon->icons_, size * gtk_widget_get_scale_factor(widget));
    if (!image || size <= 0) return TRUE;
    cairo_surface_t* surface = Surface(*image);
    // Example: a 24×20 slot at scale 1, with images of 16, 32 and 48, picks 32 for size 20. The
    // scale 20/32 = 0.625 draws it 20×20, shifted 2 pixels right to centre it.
    const double scale = static_cast<double>(size) / std::max(image->width, image->height);
    cairo_save(cr);
    cairo_translate(cr, (width - image->width * scale) / 2, (height - image->height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

gboolean XEmbedTrayIcon::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* icon = static_cast<XEmbedTrayIcon*>(self);
    if (event->type != GDK_BUTTON_PRESS) return TRUE;  // the double click's second press was a press already
    if (event->button == GDK_BUTTON_PRIMARY) {
        // Copied first, since running the callback may destroy this icon.
        const auto activate = icon->events_.activate;
        if (activate) activate();
    } else if (event->button == GDK_BUTTON_SECONDARY) {
        const auto menu = icon->events_.menu;
        if (menu) menu(reinterpret_cast<const GdkEvent*>(event));
    }
    return TRUE;
}

void XEmbedTrayIcon::OnEmbedded(GObject* plug, GParamSpec*, gpointer self) {
    auto* icon = static_cast<XEmbedTrayIcon*>(self);
    gboolean embedded = FALSE;
    g_object_get(plug, "embedded", &embedded, nullptr);
    // Notices from a plug that is no longer plug_ are ignored, and only real changes are reported.
    if (GTK_WIDGET(plug) == icon->plug_ && static_cast<bool>(embedded) != icon->docked_) icon->SetDocked(embedded);
}

}  // namespace linux_tray
