#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "tray_menu.h"

namespace linux_tray {

// The tray menu exported on the session bus as a com.canonical.dbusmenu object, which
// status-notifier hosts read to draw the item's menu themselves. Item 0 is the root;
// the entries follow it as items 1, 2, ... in their order, separators included. An
// item's "clicked" event runs its command once the call has been answered; the menu is
// not touched after a command ran.
class DBusMenu {
public:
    DBusMenu(GDBusConnection* connection, std::string objectPath, std::vector<units::TrayMenuEntry> entries,
             std::function<void(units::TrayCommand)> run);
    ~DBusMenu();
    DBusMenu(const DBusMenu&) = delete;
    DBusMenu& operator=(const DBusMenu&) = delete;

private:
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                   GError** error, gpointer self);

    bool IsItem(int id) const;
    GVariant* Properties(int id, GVariant* names) const;
    GVariant* Layout(int id, int depth, GVariant* names) const;
    // An item with a command (not the root, not a separator).
    bool Clickable(int id) const;

    GDBusConnection* connection_;
    std::string objectPath_;
    std::vector<units::TrayMenuEntry> entries_;
    std::function<void(units::TrayCommand)> run_;
    guint registration_ = 0;
};

}  // namespace linux_tray
