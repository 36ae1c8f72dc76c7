#include "gtk_settings_window.h"

#include <algorithm>

#include "png/png_decoder.h"
#include "site.h"

namespace linux_settings_window {
namespace {

// Owns a reference to a GObject for the length of a scope.
struct Unref {
    gpointer object;
    ~Unref() {
        if (object) g_object_unref(object);
    }
};

GdkPixbuf* Pixbuf(const std::vector<std::uint8_t>& png) {
    core::PngImage image = core::DecodePng(png.data(), png.size());
    GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                  static_cast<int>(image.height), static_cast<int>(image.width * 4));
    g_bytes_unref(bytes);
    return pixbuf;
}

void SetHandCursor(GtkWidget* widget) {
    // A button's input window exists once it is realized; the cursor goes on it.
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(+[](GtkWidget* w, GdkEventCrossing* event, gpointer) {
                         GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(w), "pointer");
                         gdk_window_set_cursor(event->window, hand);
                         if (hand) g_object_unref(hand);
                         return FALSE;
                     }),
                     nullptr);
}

// Picture-only flat button: as small as its glyph, as on Windows.
void MakeFlat(GtkWidget* button) {
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    gtk_widget_set_can_focus(button, FALSE);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "button { padding: 1px; border: none; min-width: 0; min-height: 0; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

}  // namespace

SettingsWindow::SettingsWindow(const core::ProductProfile& profile, const SettingsArt& art,
                               units::SettingsWindowOwner& owner, Options options)
    : profile_(profile),
      design_(units::DesignOf(profile)),
      options_(std::move(options)),
      rules_(units::DesignOf(profile).picture, *this, owner),
      likeTop_(units::DesignOf(profile).like.top) {
    Build(art);
    Set(core::DefaultSettings(profile_));
}

SettingsWindow::~SettingsWindow() {
    if (bobTimer_) g_source_remove(bobTimer_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
}

GtkWidget* SettingsWindow::BuildGroup() {
    const units::SettingsDesign& d = design_;
    GtkWidget* group = gtk_frame_new(d.groupCaption);
    gtk_widget_set_name(group, "GroupBox1");
    GtkWidget* grid = gtk_grid_new();
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    onTop_ = gtk_check_button_new_with_label(d.onTopCaption);
    gtk_widget_set_name(onTop_, "chbOnTop");
    startup_ = gtk_check_button_new_with_label(d.startupCaption);
    gtk_widget_set_name(startup_, "chbStartup");
    GtkWidget* label = gtk_label_new(d.labelCaption);
    gtk_widget_set_name(label, "Label1");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    count_ = gtk_spin_button_new_with_range(profile_.minCreatures, profile_.maxCreatures, 1);
    gtk_widget_set_name(count_, "sedFly");
    // Any text may be typed; leaving the box or stepping it brings it into range.
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(count_), FALSE);
    gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(count_), GTK_UPDATE_ALWAYS);
    gtk_entry_set_width_chars(GTK_ENTRY(count_), 2);
    g_signal_connect(count_, "input", G_CALLBACK(OnSpinInput), this);
    gtk_widget_set_valign(count_, GTK_ALIGN_CENTER);
    gtk_grid_attach(GTK_GRID(grid), onTop_, 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), startup_, 0, 1, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), label, 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), count_, 1, 2, 1, 1);
    gtk_container_add(GTK_CONTAINER(group), grid);
    return group;
}

void SettingsWindow::Build(const SettingsArt& art) {
    const units::SettingsDesign& d = design_;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(window_);
    gtk_window_set_title(GTK_WINDOW(window_), profile_.controlCaption);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    // No close, minimize or maximize buttons: OK is the way out, as on Windows.
    gtk_window_set_deletable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    GList* icons = nullptr;
    for (const auto& png : art.iconPngs) icons = g_list_append(icons, Pixbuf(png));
    gtk_window_set_icon_list(GTK_WINDOW(window_), icons);
    g_list_free_full(icons, g_object_unref);

    // The like button: a flat picture-only button.
    like_ = gtk_button_new();
    gtk_widget_set_name(like_, d.likeName);
    {
        GdkPixbuf* glyph = Pixbuf(art.likePng);
        gtk_button_set_image(GTK_BUTTON(like_), gtk_image_new_from_pixbuf(glyph));
        g_object_unref(glyph);
    }
    gtk_button_set_always_show_image(GTK_BUTTON(like_), TRUE);
    MakeFlat(like_);
    g_signal_connect(like_, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                         auto* w = static_cast<SettingsWindow*>(self);
                         w->Open(w->profile_.likePagePath);
                     }),
                     this);
    if (d.picture) SetHandCursor(like_);

    ok_ = gtk_button_new_with_label(d.okCaption);
    gtk_widget_set_name(ok_, "bOK");
    gtk_widget_set_can_default(ok_, TRUE);
    gtk_window_set_default(GTK_WINDOW(window_), ok_);
    gtk_widget_set_size_request(ok_, d.ok.width, -1);
    g_signal_connect(ok_, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                         static_cast<SettingsWindow*>(self)->rules_.OkPressed();
                     }),
                     this);

    GtkWidget* link = gtk_label_new(nullptr);
    gtk_widget_set_name(link, "lbHomePage");
    gchar* markup = g_markup_printf_escaped("<a href=\"%s\"><b>%s</b></a>", units::SitePage(profile_.homePagePath).c_str(),
                                            d.linkCaption);
    gtk_label_set_markup(GTK_LABEL(link), markup);
    g_free(markup);
    gtk_label_set_track_visited_links(GTK_LABEL(link), FALSE);
    gtk_widget_set_can_focus(link, FALSE);  // not in the tab order, as on Windows
    gtk_widget_set_halign(link, GTK_ALIGN_START);
    gtk_widget_set_hexpand(link, TRUE);
    gtk_widget_set_valign(link, GTK_ALIGN_CENTER);
    g_signal_connect(link, "activate-link", G_CALLBACK(OnLink), this);

    GtkWidget* group = BuildGroup();
    GtkWidget* bottom = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(bottom), link, TRUE, TRUE, 0);
    if (!d.picture) {
        gtk_widget_set_valign(like_, GTK_ALIGN_CENTER);
        gtk_box_pack_start(GTK_BOX(bottom), like_, FALSE, FALSE, 0);
    }
    gtk_box_pack_end(GTK_BOX(bottom), ok_, FALSE, FALSE, 0);

    GtkWidget* content = nullptr;
    if (d.picture) {
        // Picture at the left with the like button lying on its laptop; the group and,
        // under it, the link and OK at the right, OK level with the picture's foot.
        GtkWidget* overlay = gtk_overlay_new();
        GdkPixbuf* picture = Pixbuf(art.picturePng);
        GtkWidget* image = gtk_image_new_from_pixbuf(picture);
        g_object_unref(picture);
        gtk_widget_set_name(image, "Image1");
        gtk_container_add(GTK_CONTAINER(overlay), image);
        gtk_widget_set_halign(like_, GTK_ALIGN_START);
        gtk_widget_set_valign(like_, GTK_ALIGN_START);
        gtk_widget_set_margin_start(like_, d.like.left - d.image.left);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), like_);
        gtk_widget_set_valign(overlay, GTK_ALIGN_START);

        GtkWidget* right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
        gtk_widget_set_margin_top(right, d.group.top - d.image.top);
        gtk_box_pack_start(GTK_BOX(right), group, FALSE, FALSE, 0);
        gtk_box_pack_end(GTK_BOX(right), bottom, FALSE, FALSE, 0);

        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
        gtk_container_set_border_width(GTK_CONTAINER(row), 8);
        gtk_box_pack_start(GTK_BOX(row), overlay, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(row), right, TRUE, TRUE, 0);
        content = row;
    } else {
        // The group on top; the link, the like button and OK in a row under it.
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
        gtk_container_set_border_width(GTK_CONTAINER(column), 8);
        gtk_box_pack_start(GTK_BOX(column), group, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(column), bottom, FALSE, FALSE, 0);
        content = column;
    }
    // The note, under everything and hidden until there is one.
    note_ = gtk_label_new(nullptr);
    gtk_widget_set_name(note_, "lbNote");
    gtk_label_set_line_wrap(GTK_LABEL(note_), TRUE);
    // As wide as the controls make the window, never wider: it wraps to their width.
    gtk_label_set_max_width_chars(GTK_LABEL(note_), 1);
    gtk_label_set_xalign(GTK_LABEL(note_), 0);
    gtk_widget_set_margin_start(note_, 8);
    gtk_widget_set_margin_end(note_, 8);
    gtk_widget_set_margin_bottom(note_, 8);
    gtk_widget_set_no_show_all(note_, TRUE);
    GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(outer), content, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(outer), note_, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window_), outer);
    SetLikeTop(likeTop_);

    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "hide", G_CALLBACK(OnHide), this);
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window_)));
}

void SettingsWindow::Show() {
    if (!gtk_widget_get_visible(window_)) {
        // Placed once: where the user moved it, it shows again.
        if (!placed_) PlaceOnScreen();
        placed_ = true;
        gtk_widget_show(window_);
        // The keyboard focus is the window's own, no control's, as on Windows.
        gtk_window_set_focus(GTK_WINDOW(window_), nullptr);
        rules_.Shown();
    }
    gtk_window_present(GTK_WINDOW(window_));
}

void SettingsWindow::PlaceOnScreen() {
    // The designed place, moved only as far as needed for the whole window to lie in
    // the work area: the theme's controls make the window larger than on Windows, and
    // screens can be smaller.
    GtkRequisition size{};
    gtk_widget_get_preferred_size(window_, nullptr, &size);
    int left = design_.window.left, top = design_.window.top;
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, left, top);
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (monitor) {
        GdkRectangle area{};
        gdk_monitor_get_workarea(monitor, &area);
        left = std::max(area.x, std::min(left, area.x + area.width - size.width));
        top = std::max(area.y, std::min(top, area.y + area.height - size.height));
    }
    gtk_window_move(GTK_WINDOW(window_), left, top);
}

void SettingsWindow::Hide() { gtk_widget_hide(window_); }

void SettingsWindow::ShowNote(const std::string& text) {
    gtk_label_set_text(GTK_LABEL(note_), text.c_str());
    gtk_widget_show(note_);
}

bool SettingsWindow::Visible() const { return gtk_widget_get_visible(window_); }

core::SettingsControls SettingsWindow::Get() const {
    return {gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(startup_)) != FALSE,
            gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(onTop_)) != FALSE, gtk_entry_get_text(GTK_ENTRY(count_))};
}

void SettingsWindow::Set(const core::SettingsControls& settings) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(startup_), settings.startup);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(onTop_), settings.onTop);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(count_), core::SpinValue(settings.countText, profile_.minCreatures));
    // The value is in range; the text must say it even when the value did not change.
    gtk_spin_button_update(GTK_SPIN_BUTTON(count_));
    gchar* text = g_strdup_printf("%d", gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(count_)));
    gtk_entry_set_text(GTK_ENTRY(count_), text);
    g_free(text);
}

void SettingsWindow::SetLikeTop(int top) {
    likeTop_ = top;
    if (design_.picture) gtk_widget_set_margin_top(like_, top - design_.image.top);
}

void SettingsWindow::SetBobTimer(bool running) {
    if (running && !bobTimer_) {
        bobTimer_ = g_timeout_add(units::LikeBob::kIntervalMs, OnBobTimer, this);
    } else if (!running && bobTimer_) {
        g_source_remove(bobTimer_);
        bobTimer_ = 0;
    }
}

bool SettingsWindow::OnTopChecked() const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(onTop_)) != FALSE; }

void SettingsWindow::Open(const char* path) {
    const std::string uri = units::SitePage(path);
    if (options_.openUri) {
        options_.openUri(uri);
        return;
    }
    // The answer is not examined: without a browser nothing is shown.
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

gboolean SettingsWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* w = static_cast<SettingsWindow*>(self);
    // Enter anywhere presses OK; Escape does nothing (GTK windows have no reaction to it).
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter) {
        gtk_button_clicked(GTK_BUTTON(w->ok_));
        return TRUE;
    }
    return FALSE;
}

gboolean SettingsWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<SettingsWindow*>(self);
    if (w->options_.closeRequested) w->options_.closeRequested();
    return TRUE;
}

void SettingsWindow::OnHide(GtkWidget*, gpointer self) { static_cast<SettingsWindow*>(self)->rules_.Hidden(); }

gint SettingsWindow::OnSpinInput(GtkSpinButton* spin, gdouble* value, gpointer self) {
    auto* w = static_cast<SettingsWindow*>(self);
    // The Windows box's reading: a decimal integer, else the minimum; GTK then clamps it.
    *value = core::SpinValue(gtk_entry_get_text(GTK_ENTRY(spin)), w->profile_.minCreatures);
    return TRUE;
}

gboolean SettingsWindow::OnLink(GtkLabel*, gchar*, gpointer self) {
    auto* w = static_cast<SettingsWindow*>(self);
    w->Open(w->profile_.homePagePath);
    return TRUE;
}

gboolean SettingsWindow::OnBobTimer(gpointer self) {
    static_cast<SettingsWindow*>(self)->rules_.BobTick();
    return G_SOURCE_CONTINUE;
}

}  // namespace linux_settings_window
