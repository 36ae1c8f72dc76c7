/*
 * Builds a GTK menu from the tray menu entries and opens it either at a button event or at a point
 * on the screen. Each real item carries a heap pair of this menu and its command as signal data,
 * and OnActivate passes that command to run_. The pairs live in items_ until the destructor. The
 * destructor first destroys the menu, so no activation can reach a freed pair.
 */
#include "popup_menu.h"

namespace linux_tray {

void PopupMenu::OnActivate(GtkMenuItem*, gpointer binding) {
    auto* b = static_cast<std::pair<PopupMenu*, units::TrayCommand>*>(binding);
    const auto run = b->first->run_;
    // run_ is copied first, so the call does not depend on the PopupMenu outliving it.
    run(b->second);  // nothing of the menu is touched after
}

PopupMenu::PopupMenu(const std::vector<units::TrayMenuEntry>& entries, std::function<void(units::TrayCommand)> run)
    : menu_(gtk_menu_new()), run_(std::move(run)) {
    // Sinks the floating reference, so the menu is owned here until the destructor's unref.
    g_object_ref_sink(menu_);
    for (const units::TrayMenuEntry& entry : entries) {
        if (entry.separator) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu_), gtk_separator_menu_item_new());
            continue;
        }
        GtkWidget* item = gtk_menu_item_new_with_label(entry.label.c_str());
        if (entry.isDefault) {
            // Escaped so that a label holding < or & stays plain text inside the bold markup.
            gchar* markup = g_markup_printf_escaped("<b>%s</b>", entry.label.c_str());
            gtk_label_set_markup(GTK_LABEL(gtk_bin_get_child(GTK_BIN(item))), markup);
            g_free(markup);
        }
        auto* binding = new std::pair<PopupMenu*, units::TrayCommand>(this, entry.command);
        items_.push_back(binding);
        g_signal_connect(item, "activate", G_CALLBACK(OnActivate), binding);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    gtk_widget_show_all(menu_);
}

PopupMenu::~PopupMenu() {
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
    for (auto* binding : items_) delete binding;
}

void PopupMenu::Popup(const GdkEvent* trigger) { gtk_menu_popup_at_pointer(GTK_MENU(menu_), trigger); }

void PopupMenu::PopupAt(int x, int y) {
    // The menu takes the pointer and keyboard with the device of the event that opened
    // it; here a button press of the pointer at this moment stands for it.
    GdkWindow* root = gdk_get_default_root_window();
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free drops the event's reference to its window, so one is taken here.
    trigger->button.window = GDK_WINDOW(g_object_ref(root));
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = GDK_BUTTON_SECONDARY;
    trigger->button.x_root = trigger->button.x = x;
    trigger->button.y_root = trigger->button.y = y;
    gdk_event_set_device(trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root))));
    const GdkRectangle at{x, y, 1, 1};
    // A 1×1 rectangle with north-west gravity on both sides puts the menu's top-left corner on (x,
    // y).
    gtk_menu_popup_at_rect(GTK_MENU(menu_), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
}

}  // namespace linux_tray
