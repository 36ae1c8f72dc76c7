/*
 * Serves the tray menu to D-Bus callers. The constructor registers this object at its path with
 * the parsed interface description, and GDBus then calls OnMethodCall and OnGetProperty with the
 * object as user data until the destructor unregisters it. Ids map straight onto entries_: 0 is
 * the root and id n is entries_[n - 1], so IsItem bounds every id before Properties, Layout or
 * Clickable index the vector. Properties and Layout build floating GVariants that the replies take
 * over. Clicks are gathered while the parameters are read, the call is answered, and only then are
 * commands run through a local copy of run_.
 */
#include "dbus_menu.h"

#include <vector>
#include <cstring>

namespace linux_tray {
namespace {

// Introspection data for the interface served here; InterfaceInfo parses it, and its method and
// property names are the ones OnMethodCall and OnGetProperty compare against.
constexpr char kIntrospection[] = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

// The layout never changes.
constexpr guint32 kRevision = 1;

// Parses the description on the first call only and keeps the node for the rest of the process;
// the parse error is ignored, so the text must stay valid, and interfaces[0] is its single
// interface.
GDBusInterfaceInfo* InterfaceInfo() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

// An empty list of names asks for every property.
bool Wanted(GVariant* names, const char* name) {
    // A null list comes from GetProperty, which builds every property so it can then look one up
    // by name.
    if (!names || g_variant_n_children(names) == 0) return true;
    for (gsize i = 0; i < g_variant_n_children(names); ++i) {
        const gchar* wanted = nullptr;
        g_variant_get_child(names, i, "&s", &wanted);
        // Names match exactly and case-sensitively; for example, asking only for "label" on a
        // separator yields an empty dictionary.
        if (std::strcmp(wanted, name) == 0) return true;
    }
    return false;
}

}  // namespace

DBusMenu::DBusMenu(GDBusConnection* connection, std::string objectPath, std::vector<units::TrayMenuEntry> entries,
                   std::function<void(units::TrayCommand)> run)
    : connection_(connection), objectPath_(std::move(objectPath)), entries_(std::move(entries)), run_(std::move(run)) {
    // Static because GDBus keeps the table's address while the object stays registered; there is
    // no set-property handler, so every property is read-only.
    static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
    // Zero when registration fails, for example when the path is already taken on this connection;
    // the destructor then skips unregistering.
    registration_ =
        g_dbus_connection_register_object(connection_, objectPath_.c_str(), InterfaceInfo(), &vtable, this, nullptr, nullptr);
}

DBusMenu::~DBusMenu() {
    if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
}

// Valid ids run from 0, the root, to the entry count inclusive; with three entries, ids 0 to 3
// pass, and -1 or 4 fail.
bool DBusMenu::IsItem(int id) const { return id >= 0 && id <= static_cast<int>(entries_.size()); }

GVariant* DBusMenu::Properties(int id, GVariant* names) const {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    // The root carries only children-display, which marks its children as a submenu.
    if (id == 0) {
        if (Wanted(names, "children-display")) g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&props);
    }
    // Callers have checked IsItem, and the root returned above, so id - 1 lies within entries_.
    const units::TrayMenuEntry& entry = entries_[static_cast<std::size_t>(id - 1)];
    if (entry.separator) {
        if (Wanted(names, "type")) g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
    } else {
        if (Wanted(names, "label")) g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(entry.label.c_str()));
    }
    // Every entry, separators included, is reported enabled and visible.
    if (Wanted(names, "enabled")) g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
    if (Wanted(names, "visible")) g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
    return g_variant_builder_end(&props);
}

// Builds one (id, properties, children) node whose floating result is taken over by the reply or
// by the parent's array; a child asked with depth -2 from a -1 request still gets no children,
// since only id 0 has any.
GVariant* DBusMenu::Layout(int id, int depth, GVariant* names) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    // Only the root has children; a depth of 0 asks for none, -1 for all.
    if (id == 0 && depth != 0)
        for (int child = 1; child <= static_cast<int>(entries_.size()); ++child)
            g_variant_builder_add(&children, "v", Layout(child, depth - 1, names));
    return g_variant_new("(i@a{sv}av)", id, Properties(id, names), &children);
}

bool DBusMenu::Clickable(int id) const {
    // The id > 0 test keeps the root out before entries_ is indexed with id - 1.
    return id > 0 && IsItem(id) && !entries_[static_cast<std::size_t>(id - 1)].separator;
}

void DBusMenu::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* menu = static_cast<DBusMenu*>(self);
    // Fails the call with an invalid-arguments error naming the unknown id.
    auto invalid = [&](int id) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no menu item %d", id);
    };
    if (std::strcmp(method, "GetLayout") == 0) {
        gint32 parent = 0, depth = 0;
        GVariant* names = nullptr;
        // @as hands back a new reference to the name list, dropped once the reply is sent.
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
        // Any known id may be the parent; a non-root parent gets its own node with no children.
        if (menu->IsItem(parent))
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(u@(ia{sv}av))", kRevision, menu->Layout(parent, depth, names)));
        else
            invalid(parent);
        g_variant_unref(names);
    } else if (std::strcmp(method, "GetGroupProperties") == 0) {
        GVariant* ids = nullptr;
        GVariant* names = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids, &names);
        GVariantBuilder result;
        g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
        // An empty list of ids asks for every item.
        const gsize count = g_variant_n_children(ids);
        const int all = static_cast<int>(menu->entries_.size());
        // Without ids the loop walks 0 through the entry count; with three entries it answers ids
        // 0, 1, 2 and 3, root included.
        for (gsize i = 0; i < (count ? count : static_cast<gsize>(all + 1)); ++i) {
            gint32 id = static_cast<gint32>(i);
            if (count) g_variant_get_child(ids, i, "i", &id);
            // Unknown ids are left out of the answer rather than failing the call.
            if (menu->IsItem(id)) g_variant_builder_add(&result, "(i@a{sv})", id, menu->Properties(id, names));
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
        g_variant_unref(ids);
        g_variant_unref(names);
    } else if (std::strcmp(method, "GetProperty") == 0) {
        gint32 id = 0;
        const gchar* name = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &name);
        // Builds every property of the item and sinks the floating result so it can be searched
        // and then released.
        GVariant* props = menu->IsItem(id) ? g_variant_ref_sink(menu->Properties(id, nullptr)) : nullptr;
        // Null when the item lacks that name, such as label on a separator or type on a labelled
        // entry; both misses and unknown ids give an invalid-arguments error.
        GVariant* value = props ? g_variant_lookup_value(props, name, nullptr) : nullptr;
        if (value)
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        else
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no property %s on menu item %d", name, id);
        // lookup_value returned a new reference; the reply holds its own, so this one is released.
        if (value) g_variant_unref(value);
        if (props) g_variant_unref(props);
    } else if (std::strcmp(method, "Event") == 0) {
        gint32 id = 0;
        const gchar* event = nullptr;
        // Passing null skips the data and timestamp.
        g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
        if (!menu->IsItem(id)) {
            invalid(id);
            return;
        }
        // Only a clicked event on an entry with a command runs anything; other events and clicks
        // on the root or a separator are acknowledged and ignored.
        const bool click = std::strcmp(event, "clicked") == 0 && menu->Clickable(id);
        // Settings is only a default for the non-click case and is never run.
        const units::TrayCommand command = click ? menu->entries_[static_cast<std::size_t>(id - 1)].command : units::TrayCommand::Settings;
        // Copied so the function outlives the menu if the command destroys it.
        const auto run = menu->run_;
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // The caller has its answer first; the menu is not touched after (a command may end it).
        if (click) run(command);
    } else if (std::strcmp(method, "EventGroup") == 0) {
        GVariantIter* events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        gint32 id = 0;
        const gchar* event = nullptr;
        GVariant* data = nullptr;
        guint32 timestamp = 0;
        std::vector<units::TrayCommand> commands;
        // Each pass yields a new reference to data, released at the end of the pass.
        while (g_variant_iter_next(events, "(i&svu)", &id, &event, &data, &timestamp)) {
            // Unknown ids go into idErrors while the other events in the group are still handled.
            if (!menu->IsItem(id))
                g_variant_builder_add(&errors, "i", id);
            else if (std::strcmp(event, "clicked") == 0 && menu->Clickable(id))
                commands.push_back(menu->entries_[static_cast<std::size_t>(id - 1)].command);
            g_variant_unref(data);
        }
        g_variant_iter_free(events);
        const auto run = menu->run_;
        // Commands run in the order their events arrived, after the answer, through the local copy
        // of run_.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
        for (units::TrayCommand command : commands) run(command);
    } else if (std::strcmp(method, "AboutToShow") == 0) {
        // The layout never changes, so no update is ever needed, for any id.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (std::strcmp(method, "AboutToShowGroup") == 0) {
        GVariant* ids = nullptr;
        g_variant_get(parameters, "(@ai)", &ids);
        // updates stays empty; only unknown ids are reported.
        GVariantBuilder updates, errors;
        g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        for (gsize i = 0; i < g_variant_n_children(ids); ++i) {
            gint32 id = 0;
            g_variant_get_child(ids, i, "i", &id);
            if (!menu->IsItem(id)) g_variant_builder_add(&errors, "i", id);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &updates, &errors));
        g_variant_unref(ids);
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
    }
}

GVariant* DBusMenu::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                  GError** error, gpointer) {
    // Each property is a fixed value; IconThemePath is an empty string array.
    if (std::strcmp(name, "Version") == 0) return g_variant_new_uint32(3);
    if (std::strcmp(name, "TextDirection") == 0) return g_variant_new_string("ltr");
    if (std::strcmp(name, "Status") == 0) return g_variant_new_string("normal");
    if (std::strcmp(name, "IconThemePath") == 0) return g_variant_new_strv(nullptr, 0);
    // Other names fail with unknown-property, which GDBus sends to the caller when null is
    // returned.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
}

}  // namespace linux_tray
