#pragma once
// platform/linux/tray: the tray icon and its menu, a status-notifier item with a
// dbusmenu menu over GDBus, else an XEmbed icon with a GTK menu. Includes core/, units/
// (the menu list), GTK and Xlib; nothing of platform/x11 or app/.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/profile.h"
#include "icon_images.h"
#include "tray_menu.h"

namespace linux_tray {

// The program's tray icon and its menu, wherever the desktop can show one:
// - as a status-notifier item on the session bus, when a StatusNotifierWatcher is there
//   with a host that draws items (the primary click runs Settings, the host draws the
//   menu read over dbusmenu);
// - else as an XEmbed icon in a system tray (the primary click runs Settings, the
//   secondary one opens the menu as a GTK popup);
// - else nowhere, which is reported once; a watcher or tray that appears later is used
//   then, so the program becomes reachable as soon as the desktop allows.
// Commands never run inside a bus call or an X event: they are queued for the main loop,
// so a command may destroy the tray icon. GTK must be initialised for the XEmbed icon
// and the popup menu (without a display only the status-notifier item is possible), and
// the GLib main loop must run.
class TrayIcon {
public:
    enum class Place { Undecided, StatusNotifier, XEmbed, Nowhere };

    struct Options {
        std::function<void(units::TrayCommand)> run;
        // Told once when neither a watcher nor a tray is there; stderr when not set.
        std::function<void(const std::string&)> report;
        // Every change of place, for logs and tests.
        std::function<void(Place)> placed;
    };

    TrayIcon(const core::ProductProfile& profile, std::vector<IconImage> icons, Options options);
    // Withdraws.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Takes the icon away from wherever it is, for good; the bus and the tray have heard
    // it when this returns.
    void Withdraw();
    // The display went: takes the item off the bus and leaves the icon's window and menu
    // as they are, since any call to a dead display could end the process; the program
    // ends right after.
    void Abandon();
    Place Where() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

const char* PlaceName(TrayIcon::Place place);

}  // namespace linux_tray
