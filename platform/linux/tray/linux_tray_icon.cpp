/*
 * Keeps one tray presence for the program and moves it between a status-notifier item and an
 * XEmbed icon as the desktop changes. Start opens the session bus and puts up the item with its
 * dbusmenu. The item's registered event drives OnRegistered, which either takes the StatusNotifier
 * place and undocks the XEmbed icon or falls back to UseXEmbed. Docked events from the XEmbed icon
 * then come back through OnDocked. Clicks and menu choices from every source go through Queue, so
 * commands run later from an idle callback.
 */
#include "linux_tray_icon.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <deque>

#include "dbus_menu.h"
#include "glib_handles.h"
#include "popup_menu.h"
#include "status_notifier_item.h"
#include "xembed_tray_icon.h"

namespace linux_tray {

namespace {

constexpr char kMenuPath[] = "/MenuBar";

}  // namespace

struct TrayIcon::Impl {
    const core::ProductProfile& profile;
    std::vector<IconImage> icons;
    Options options;
    std::vector<units::TrayMenuEntry> entries;
    Place place = Place::Undecided;
    bool reported = false;
    bool withdrawn = false;

    GRef<GDBusConnection> bus;
    std::unique_ptr<DBusMenu> dbusMenu;
    std::unique_ptr<StatusNotifierItem> item;
    std::unique_ptr<XEmbedTrayIcon> xembed;
    std::unique_ptr<PopupMenu> popup;

    // Commands waiting for the idle runner, oldest first; the runner is installed exactly while
    // this is not empty.
    std::deque<units::TrayCommand> queued;
    GSourceId runner;

    Impl(const core::ProductProfile& p, std::vector<IconImage> i, Options o)
        : profile(p), icons(std::move(i)), options(std::move(o)), entries(units::TrayMenuEntries(p)) {}

    // Commands run from the main loop, one per idle call, never inside a callback.
    void Queue(units::TrayCommand command) {
        queued.push_back(command);
        // Only the push that makes the queue non-empty installs the idle source. For example, two
        // commands queued in one callback install it once: the first RunQueued returns
        // G_SOURCE_CONTINUE and the second returns G_SOURCE_REMOVE.
        if (queued.size() == 1) runner.reset(g_idle_add(RunQueued, this));
    }

    static gboolean RunQueued(gpointer self) {
        auto* impl = static_cast<Impl*>(self);
        const units::TrayCommand command = impl->queued.front();
        impl->queued.pop_front();
        // Decided before the command runs, because impl may be freed after it.
        const bool more = !impl->queued.empty();
        if (!more) impl->runner.forget();
        // The callable is copied out so it stays alive even if the command destroys the Impl that
        // held it.
        const auto run = impl->options.run;
        // The command may destroy the tray icon: nothing of it is touched after.
        if (run) run(command);
        return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }

    void SetPlace(Place where) {
        if (where == place) return;
        place = where;
        // reported is never cleared, so the message is given at most once per TrayIcon, however
        // often the place falls back to Nowhere.
        if (where == Place::Nowhere && !reported) {
            reported = true;
            const std::string message = std::string(profile.programName) +
                                        ": no tray to show the icon in (no StatusNotifierWatcher on the session bus and no "
                                        "system tray on the display); still running, and the icon comes when a tray does";
            if (options.report)
                options.report(message);
            else
                std::fprintf(stderr, "%s\n", message.c_str());
        }
        // Calls for the same place return early above, so placed only ever hears real changes.
        if (options.placed) options.placed(where);
    }

    GdkDisplay* Display() const {
        GdkDisplay* display = gdk_display_get_default();
        // Null when GDK has no default display or it is not X11; then neither the XEmbed icon nor
        // the popup can be made.
        return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
    }

    void MakeXEmbed() {
        // Built once and kept. The popup and the XEmbed icon are made together because the icon's
        // menu event opens this popup.
        if (xembed || !Display()) return;
        popup = std::make_unique<PopupMenu>(entries, [this](units::TrayCommand c) { Queue(c); });
        xembed = std::make_unique<XEmbedTrayIcon>(
            Display(), profile.trayTip, icons,
            XEmbedTrayIcon::Events{[this] { Queue(units::TrayCommand::Settings); },
                                   [this](const GdkEvent* trigger) { popup->Popup(trigger); },
                                   [this](bool docked) { OnDocked(docked); }});
    }

    // Without a watcher: the system tray, or nowhere until one of the two comes.
    void UseXEmbed() {
        // With no X11 display MakeXEmbed makes nothing. With one, Dock returning true only means a
        // tray was found, and the place becomes XEmbed later through OnDocked. Returning false
        // leaves the icon waiting for a tray to start.
        MakeXEmbed();
        if (!xembed) {
            SetPlace(Place::Nowhere);
            return;
        }
        // With a tray there, the place is known once it has embedded the icon.
        if (!xembed->Dock()) SetPlace(Place::Nowhere);
    }

    void OnRegistered(bool registered) {
        if (withdrawn) return;
        if (registered) {
            // Placed first: leaving the tray is then no loss of the last place.
            SetPlace(Place::StatusNotifier);
            // Undocking reports docked(false), which OnDocked ignores because the place is already
            // StatusNotifier.
            if (xembed) xembed->Undock();
        } else {
            // Covers a refused registration, a watcher that vanished and a watcher with no host
            // yet.
            UseXEmbed();
        }
    }

    void OnDocked(bool docked) {
        if (withdrawn) return;
        // An undock reported while another place holds, such as StatusNotifier, leaves that place
        // alone.
        if (docked)
            SetPlace(Place::XEmbed);
        else if (place == Place::XEmbed)
            SetPlace(Place::Nowhere);
    }

    void Start() {
        GErrorHolder error;
        // Without a session bus, the XEmbed icon is the only choice.
        bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
        if (!bus) {
            UseXEmbed();
            return;
        }
        // The session bus going away must not end the program.
        g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
        // The same kMenuPath is exported by the dbusmenu and named by the item's Menu property.
        dbusMenu = std::make_unique<DBusMenu>(bus.get(), kMenuPath, entries, [this](units::TrayCommand c) { Queue(c); });
        item = std::make_unique<StatusNotifierItem>(
            bus.get(), ItemLook{core::LowerCaseName(profile), profile.trayTip, icons}, kMenuPath,
            StatusNotifierItem::Events{[this] { Queue(units::TrayCommand::Settings); },
                                       [this](int x, int y) {
                                           // A host that asks for the menu gets the GTK popup,
                                           // made on demand; without an X11 display the request is
                                           // dropped.
                                           MakeXEmbed();
                                           if (popup) popup->PopupAt(x, y);
                                       },
                                       [this](bool registered) { OnRegistered(registered); }});
    }

    void Withdraw() {
        // Set first: tearing down the XEmbed icon reports docked(false), and OnRegistered and
        // OnDocked then return at once.
        withdrawn = true;
        item.reset();
        dbusMenu.reset();
        xembed.reset();
        // The popup goes after the XEmbed icon, whose menu event uses it.
        popup.reset();
        if (bus) g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
        // Set directly, so placed is not told of this change.
        place = Place::Undecided;
    }
};

TrayIcon::TrayIcon(const core::ProductProfile& profile, std::vector<IconImage> icons, Options options)
    : impl_(std::make_unique<Impl>(profile, std::move(icons), std::move(options))) {
    impl_->Start();
}

TrayIcon::~TrayIcon() { impl_->Withdraw(); }

void TrayIcon::Withdraw() { impl_->Withdraw(); }

// The released objects are never freed, so Withdraw only resets the item and the dbusmenu and
// flushes the bus.
void TrayIcon::Abandon() {
    // Never destroyed: their destructors would speak to the dead display.
    (void)impl_->xembed.release();
    (void)impl_->popup.release();
    impl_->Withdraw();
}

TrayIcon::Place TrayIcon::Where() const { return impl_->place; }

const char* PlaceName(TrayIcon::Place place) {
    switch (place) {
    case TrayIcon::Place::Undecided: return "undecided";
    case TrayIcon::Place::StatusNotifier: return "StatusNotifierItem";
    case TrayIcon::Place::XEmbed: return "XEmbed";
    case TrayIcon::Place::Nowhere: return "nowhere";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

}  // namespace linux_tray
