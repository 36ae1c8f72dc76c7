#pragma once
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "icon_images.h"

namespace linux_tray {

// A tray icon by the freedesktop system-tray protocol: a GtkPlug that the tray manager
// (the owner of the _NET_SYSTEM_TRAY_S<screen> selection) embeds by XEmbed after our
// SYSTEM_TRAY_REQUEST_DOCK. A tray that starts later, or again, is docked into as soon
// as it announces itself, while docking is wanted.
class XEmbedTrayIcon {
public:
    struct Events {
        std::function<void()> activate;                    // primary button
        std::function<void(const GdkEvent*)> menu;         // secondary button
        std::function<void(bool docked)> docked;
    };

    XEmbedTrayIcon(GdkDisplay* display, std::string tip, std::vector<IconImage> icons, Events events);
    ~XEmbedTrayIcon();
    XEmbedTrayIcon(const XEmbedTrayIcon&) = delete;
    XEmbedTrayIcon& operator=(const XEmbedTrayIcon&) = delete;

    // Docks now when a tray is there, and into every tray that announces itself later.
    // Answers whether a tray is there (docked, or asked to dock us).
    bool Dock();
    // Leaves the tray (the icon's window is destroyed) and docks no more.
    void Undock();

private:
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static void OnEmbedded(GObject*, GParamSpec*, gpointer self);

    Window FindManager();
    void DockInto(Window manager);
    void DestroyPlug();
    void SetDocked(bool docked);

    GdkDisplay* display_;
    Display* xdisplay_;
    std::string tip_;
    std::vector<IconImage> icons_;
    Events events_;
    Atom selection_, managerAtom_, opcode_, visualAtom_;
    Window manager_ = None;
    GtkWidget* plug_ = nullptr;
    bool rgba_ = false;       // the tray offers a visual with alpha: the icon draws on clear
    bool wanted_ = false;
    bool docked_ = false;
};

}  // namespace linux_tray
