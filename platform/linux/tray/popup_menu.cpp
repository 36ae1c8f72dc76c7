#include "popup_menu.h"

namespace linux_tray {

void PopupMenu::OnActivate(GtkMenuItem*, gpointer binding) {
    auto* b = static_cast<std::pair<PopupMenu*, TrayCommand>*>(binding);
    const auto run = b->first->run_;
    run(b->second);  // nothing of the menu is touched after
}

PopupMenu::PopupMenu(const std::vector<TrayMenuEntry>& entries, std::function<void(TrayCommand)> run)
    : menu_(gtk_menu_new()), run_(std::move(run)) {
    g_object_ref_sink(menu_);
    for (const TrayMenuEntry& entry : entries) {
        if (entry.separator) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu_), gtk_separator_menu_item_new());
            continue;
        }
        GtkWidget* item = gtk_menu_item_new_with_label(entry.label.c_str());
        if (entry.isDefault) {
            gchar* markup = g_markup_printf_escaped("<b>%s</b>", entry.label.c_str());
            gtk_label_set_markup(GTK_LABEL(gtk_bin_get_child(GTK_BIN(item))), markup);
            g_free(markup);
        }
        auto* binding = new std::pair<PopupMenu*, TrayCommand>(this, entry.command);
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

}  // namespace linux_tray
