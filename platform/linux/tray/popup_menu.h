#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "tray_menu.h"

namespace linux_tray {

// The tray menu as a GTK popup, for trays that leave the menu to the program (XEmbed,
// and status-notifier hosts that ask for it); the default item is drawn bold.
class PopupMenu {
public:
    PopupMenu(const std::vector<units::TrayMenuEntry>& entries, std::function<void(units::TrayCommand)> run);
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Opens at the pointer; trigger is the button event that asked for it.
    void Popup(const GdkEvent* trigger);
    // Opens with its corner at this point of the screen (a host asked, with no event).
    void PopupAt(int x, int y);

private:
    static void OnActivate(GtkMenuItem*, gpointer binding);

    GtkWidget* menu_;
    std::function<void(units::TrayCommand)> run_;
    std::vector<std::pair<PopupMenu*, units::TrayCommand>*> items_;
};

}  // namespace linux_tray
