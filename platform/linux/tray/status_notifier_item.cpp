/*
 * Publishes the program's item on the session bus and tracks whether it is shown. The constructor
 * exports the object, asks for a unique bus name, and watches both the watcher's name and its
 * host-registered signal. Register runs only once the name is owned and the watcher is present,
 * whichever comes last. A successful registration is followed by a query for a host, and
 * SetRegistered reports the outcome. The calls in flight share cancellable_, which the destructor
 * cancels first so their replies return without touching the freed item.
 */
#include "status_notifier_item.h"

#include <unistd.h>

#include <cstring>

namespace linux_tray {
namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

constexpr char kIntrospection[] = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* InterfaceInfo() {
    // Parsed once and kept for the life of the process; the XML holds a single interface, hence
    // index 0.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

// An empty a(iiay), for the pixmap properties the item leaves unused.
GVariant* NoPixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

}  // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection, ItemLook look, std::string menuPath, Events events)
    : connection_(connection),
      look_(std::move(look)),
      menuPath_(std::move(menuPath)),
      events_(std::move(events)),
      cancellable_(g_cancellable_new()) {
    static int instances = 0;
    // The pid and a per-process count keep names distinct: the second item made in one process
    // ends in -<pid>-2.
    busName_ = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++instances);
    // Static because GDBus keeps using the table after registration; there is no set-property
    // handler, since every property is read-only.
    static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
    // registration_ stays 0 when exporting fails, which the destructor checks.
    registration_ = g_dbus_connection_register_object(connection_, kItemPath, InterfaceInfo(), &vtable, this, nullptr, nullptr);
    ownership_ = g_bus_own_name_on_connection(connection_, busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, OnNameAcquired,
                                              OnNameLost, this, nullptr);
    hostSignal_ = g_dbus_connection_signal_subscribe(connection_, kWatcherName, kWatcherName, "StatusNotifierHostRegistered",
                                                     kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnHostRegistered,
                                                     this, nullptr);
    // GDBus also calls OnWatcherAppeared when the watcher is already on the bus, so the first
    // registration needs no separate query.
    watch_ = g_bus_watch_name_on_connection(connection_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, OnWatcherAppeared,
                                            OnWatcherVanished, this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
    // Cancelled first, so replies still pending arrive as G_IO_ERROR_CANCELLED and return before
    // using this item.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    g_bus_unwatch_name(watch_);
    g_dbus_connection_signal_unsubscribe(connection_, hostSignal_);
    g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
    // The release must reach the bus even when the program ends right after.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void StatusNotifierItem::SetRegistered(bool registered) {
    registered_ = registered;
    if (events_.registered) events_.registered(registered);
}

void StatusNotifierItem::Register() {
    // Example: the name is acquired before any watcher exists, so that call returns here;
    // OnWatcherAppeared later finds both flags set and registers. After a watcher restart the name
    // is still owned, and only the watcher's return is awaited.
    if (!nameOwned_ || !watcherPresent_) return;
    g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", busName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                           OnRegisterReply, this);
}

void StatusNotifierItem::OnRegisterReply(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // The reply body carries nothing needed; only whether the call succeeded counts.
    if (reply) g_variant_unref(reply);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error) g_error_free(error);
    if (cancelled) return;  // the item is gone
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->heldByWatcher_ = reply != nullptr;
    // A refused or failed registration reports false, which lets the owner fall back to another
    // place.
    if (!item->heldByWatcher_) {
        item->SetRegistered(false);
        return;
    }
    // Held; shown only when something draws it.
    g_dbus_connection_call(item->connection_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, item->cancellable_, OnHostReply, item);
}

void StatusNotifierItem::OnHostReply(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error) g_error_free(error);
    if (cancelled) return;
    bool host = true;  // a watcher that cannot say is taken at its word
    if (reply) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        // A value that is not a boolean leaves host true, and so does a null reply from a failed
        // Get.
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) host = g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
    }
    static_cast<StatusNotifierItem*>(self)->SetRegistered(host);
}

void StatusNotifierItem::OnHostRegistered(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                          GVariant*, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    // Only the first host after a registration that saw none turns the item on; later host signals
    // change nothing.
    if (item->heldByWatcher_ && !item->registered_) item->SetRegistered(true);
}

void StatusNotifierItem::OnNameAcquired(GDBusConnection*, const gchar*, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->nameOwned_ = true;
    item->Register();
}

void StatusNotifierItem::OnNameLost(GDBusConnection*, const gchar*, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->nameOwned_ = false;
    // Losing the name ends the watcher's hold on the item; false is reported only when the item
    // was shown.
    item->heldByWatcher_ = false;
    if (item->registered_) item->SetRegistered(false);
}

void StatusNotifierItem::OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->watcherPresent_ = true;
    item->Register();
}

void StatusNotifierItem::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->watcherPresent_ = false;
    // False is reported even when the item was not shown; a later appearance registers again.
    item->heldByWatcher_ = false;
    item->SetRegistered(false);
}

GVariant* StatusNotifierItem::Pixmaps() const {
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    for (const IconImage& icon : look_.icons) {
        // Converted per size. The fixed array copies the bytes, so the local buffer may go at the
        // end of the iteration.
        const std::vector<std::uint8_t> argb = NetworkOrderArgb(icon);
        g_variant_builder_add(&pixmaps, "(ii@ay)", icon.width, icon.height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
    }
    return g_variant_builder_end(&pixmaps);
}

void StatusNotifierItem::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    gint32 x = 0, y = 0;
    if (std::strcmp(method, "Activate") == 0) {
        const auto activate = item->events_.activate;
        // The call is answered before the callback runs, and the callback is copied first because
        // it may end this item. The x and y of Activate are not used.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (activate) activate();
    } else if (std::strcmp(method, "ContextMenu") == 0) {
        g_variant_get(parameters, "(ii)", &x, &y);
        const auto contextMenu = item->events_.contextMenu;
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (contextMenu) contextMenu(x, y);
    } else if (std::strcmp(method, "SecondaryActivate") == 0 || std::strcmp(method, "Scroll") == 0) {
        g_dbus_method_invocation_return_value(invocation, nullptr);  // nothing to do, as on Windows
    } else {
        // Any method outside the four handled above gets an unknown-method error.
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
    }
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                            GError** error, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    const ItemLook& look = item->look_;
    // The returned variants are floating; GDBus sinks them.
    if (std::strcmp(name, "Category") == 0) return g_variant_new_string("ApplicationStatus");
    if (std::strcmp(name, "Id") == 0) return g_variant_new_string(look.id.c_str());
    if (std::strcmp(name, "Title") == 0) return g_variant_new_string(look.title.c_str());
    if (std::strcmp(name, "Status") == 0) return g_variant_new_string("Active");
    if (std::strcmp(name, "WindowId") == 0) return g_variant_new_int32(0);
    if (std::strcmp(name, "IconPixmap") == 0) return item->Pixmaps();
    if (std::strcmp(name, "OverlayIconPixmap") == 0 || std::strcmp(name, "AttentionIconPixmap") == 0) return NoPixmaps();
    // With empty names, the host draws IconPixmap.
    if (std::strcmp(name, "IconThemePath") == 0 || std::strcmp(name, "IconName") == 0 ||
        std::strcmp(name, "OverlayIconName") == 0 || std::strcmp(name, "AttentionIconName") == 0 ||
        std::strcmp(name, "AttentionMovieName") == 0)
        return g_variant_new_string("");
    // The tool tip is (icon name, icon pixmaps, title, body), and only the title is filled.
    if (std::strcmp(name, "ToolTip") == 0)
        return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), look.title.c_str(), "");
    if (std::strcmp(name, "ItemIsMenu") == 0) return g_variant_new_boolean(FALSE);
    if (std::strcmp(name, "Menu") == 0) return g_variant_new_object_path(item->menuPath_.c_str());
    // Reached for any name outside the interface's property list.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
}

}  // namespace linux_tray
