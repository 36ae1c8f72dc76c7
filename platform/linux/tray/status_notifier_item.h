#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "icon_images.h"

namespace linux_tray {

// What the item shows: texts and the icon at its sizes.
struct ItemLook {
    std::string id;       // the program's own name, lower case
    std::string title;    // also the tool tip
    std::vector<IconImage> icons;
};

// A status-notifier item of our own on the session bus: the org.kde.StatusNotifierItem
// object at /StatusNotifierItem under the name org.kde.StatusNotifierItem-<pid>-<n>,
// whose menu is the dbusmenu object at menuPath. It registers with the
// org.kde.StatusNotifierWatcher whenever one is on the bus (again after a watcher
// restarts) and tells through registered() whether it is shown now: held by a watcher
// that has a host to draw it (a watcher that says it has none is waited on until one
// registers; one that cannot say is taken at its word).
class StatusNotifierItem {
public:
    struct Events {
        std::function<void()> activate;               // the primary click
        std::function<void(int x, int y)> contextMenu;  // a host that draws no menu itself
        std::function<void(bool registered)> registered;
    };

    StatusNotifierItem(GDBusConnection* connection, ItemLook look, std::string menuPath, Events events);
    // Withdraws: the object and the name go, and the bus hears it before this returns.
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

private:
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                   GError** error, gpointer self);
    static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer self);
    static void OnNameLost(GDBusConnection*, const gchar*, gpointer self);
    static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self);
    static void OnRegisterReply(GObject* source, GAsyncResult* result, gpointer self);
    static void OnHostReply(GObject* source, GAsyncResult* result, gpointer self);
    static void OnHostRegistered(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                                 gpointer self);

    void Register();
    void SetRegistered(bool registered);
    GVariant* Pixmaps() const;

    GDBusConnection* connection_;
    ItemLook look_;
    std::string menuPath_;
    Events events_;
    std::string busName_;
    guint registration_ = 0;
    guint ownership_ = 0;
    guint watch_ = 0;
    guint hostSignal_ = 0;
    bool nameOwned_ = false;
    bool watcherPresent_ = false;
    bool registered_ = false;
    bool heldByWatcher_ = false;  // registered, perhaps waiting for a host
    GCancellable* cancellable_;  // for the registration call in flight
};

}  // namespace linux_tray
