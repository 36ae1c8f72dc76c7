// The GTK settings window on a private X display (run by with_display.py).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gtk_settings_window.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using linux_settings_window::SettingsWindow;
using SettingsDesignBox = units::DesignBox;

namespace {

// The helpers and tests tell the profiles apart by address, as in &profile == &Z, so these must
// refer to the objects the functions return.
const core::ProductProfile& Z = core::ZorvaneProfile();
const core::ProductProfile& Q = core::QuellumProfile();

// The folder where the fake browser notes what it was asked to open (see main).
TempFolder* desktop = nullptr;

// Reads the whole file as bytes; a missing file gives an empty vector, not an error.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only Z's art includes a picture, which matches the first test finding no Image1 for Q. Icons are
// read in the order 16, 32, 48.
linux_settings_window::SettingsArt Art(const core::ProductProfile& profile) {
    const std::string dir = std::string(ART_DIR) + "/" + (&profile == &Z ? "zorvane" : "quellum");
    linux_settings_window::SettingsArt art;
    if (&profile == &Z) art.picturePng = ReadBytes(dir + "/picture.png");
    art.likePng = ReadBytes(dir + "/like.png");
    for (int size : {16, 32, 48}) art.iconPngs.push_back(ReadBytes(dir + "/icons/" + std::to_string(size) + ".png"));
    return art;
}

// Records every ApplyOnTop call in order, so tests can count how often OK applied its value and
// check which value it was.
struct Owner : units::SettingsWindowOwner {
    std::vector<bool> applied;
    void ApplyOnTop(bool onTop) override { applied.push_back(onTop); }
};

// Runs the main loop until the condition holds; false after 10 seconds.
bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Drains all pending events without blocking before the condition is checked again; the 5
        // ms sleep only when it still fails keeps the loop from spinning.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs the main loop for a while: for what must NOT happen in that time.
void RunFor(int milliseconds) {
    // Unlike WaitFor it never stops early: it lets something have its chance to happen, so the
    // test can check that it did not.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A depth-first search by widget name that tests the widget itself first and returns the first
// match in child order, or nullptr. gtk_container_forall also visits internal children.
GtkWidget* Find(GtkWidget* widget, const char* name) {
    if (std::string(gtk_widget_get_name(widget)) == name) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    struct Search {
        const char* name;
        GtkWidget* found;
    } search{name, nullptr};
    gtk_container_forall(GTK_CONTAINER(widget),
                         [](GtkWidget* child, gpointer data) {
                             auto* s = static_cast<Search*>(data);
                             if (!s->found) s->found = Find(child, s->name);
                         },
                         &search);
    return search.found;
}

// right and bottom are one past the last pixel: x 8 with width 128 gives right 136.
struct Box {
    int x, y, width, height;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

// Where the widget lies in its window.
Box Place(GtkWidget* widget) {
    int x = 0, y = 0;
    // Coordinates are relative to the toplevel. If translation fails, for example on a widget not
    // yet realized, x and y stay 0.
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
    return {x, y, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
}

// Holds the recording owner and the window under test. owner is declared before window so it is
// constructed first, since window is built with it.
class Window {
public:
    explicit Window(const core::ProductProfile& profile, SettingsWindow::Options options = {})
        : window(profile, Art(profile), owner, std::move(options)) {}
    // A missing widget records a failed expectation but still returns nullptr, so the GTK cast
    // that follows will also complain.
    GtkWidget* operator[](const char* name) {
        GtkWidget* found = Find(GTK_WIDGET(window.Window()), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Until the window has drawn itself once: its widgets were laid out before that.
    void ShowAndWait() {
        bool drawn = false;
        // Connected after the default handler, so the flag is set only once the window has really
        // drawn. It is disconnected again before the method returns, so no later draw writes to
        // the local flag.
        const gulong handler = g_signal_connect_after(
            window.Window(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return FALSE;
            }),
            &drawn);
        window.Show();
        gtk_widget_queue_draw(GTK_WIDGET(window.Window()));  // one that was shown already draws again
        // Both mapped and drawn, within WaitFor's 10 seconds.
        const bool shown = WaitFor([&] { return gtk_widget_get_mapped(GTK_WIDGET(window.Window())) && drawn; });
        g_signal_handler_disconnect(window.Window(), handler);
        // A fatal assertion here returns only from ShowAndWait; the calling test goes on.
        ASSERT_TRUE(shown) << "the window did not draw itself";
        // Drains whatever the draw left pending, so callers measure a settled layout.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    Owner owner;
    SettingsWindow window;
};

const char* LabelOf(GtkWidget* button) { return gtk_button_get_label(GTK_BUTTON(button)); }

}  // namespace

// For each profile: title, window flags, captions, the checked defaults, the count's range of 1 to
// 99 and the sizes of the art.
TEST(SettingsWindow, TheControlsCaptionsAndDefaultsOfEachProgram) {
    struct Case {
        const core::ProductProfile& profile;
        const char* title;
        const char* likeName;
        const char* group;
        const char* onTop;
        const char* startup;
        const char* label;
        const char* ok;
        const char* link;
        const char* count;
    };
    const Case cases[] = {
        {Z, "Zorvane 1.0", "bLikeIt", " Settings ", "Always on top", "Load on startup", "Number of butterflies at start",
         "OK", "More fun program...", "2"},
        {Q, "Quellum 1.3", "bLike", "设置", "总是最前端", "开机自启动", "程序启动时苍蝇的数目", "确定", "更多有趣的程序...",
         "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Window w(c.profile);
        GtkWindow* window = w.window.Window();
        EXPECT_STREQ(gtk_window_get_title(window), c.title);
        EXPECT_FALSE(gtk_window_get_resizable(window));
        EXPECT_FALSE(gtk_window_get_deletable(window));
        // Building the window does not show it.
        EXPECT_FALSE(w.window.Visible()) << "hidden until asked for";
        EXPECT_NE(gtk_window_get_icon_list(window), nullptr);
        EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(w["GroupBox1"])), c.group);
        EXPECT_STREQ(LabelOf(w["chbOnTop"]), c.onTop);
        EXPECT_STREQ(LabelOf(w["chbStartup"]), c.startup);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w["Label1"])), c.label);
        EXPECT_STREQ(LabelOf(w["bOK"]), c.ok);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w["lbHomePage"])), c.link);
        EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w["chbOnTop"])));
        EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w["chbStartup"])));
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w["sedFly"])), c.count);
        double min = 0, max = 0;
        gtk_spin_button_get_range(GTK_SPIN_BUTTON(w["sedFly"]), &min, &max);
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 99);
        GtkWidget* glyph = gtk_button_get_image(GTK_BUTTON(w[c.likeName]));
        ASSERT_NE(glyph, nullptr);
        GdkPixbuf* like = gtk_image_get_pixbuf(GTK_IMAGE(glyph));
        EXPECT_EQ(gdk_pixbuf_get_width(like), 49);
        EXPECT_EQ(gdk_pixbuf_get_height(like), 23);
        // Find is used instead of w[...] because for Q a missing Image1 is expected, and w[...]
        // would record a failure.
        GtkWidget* picture = Find(GTK_WIDGET(window), "Image1");
        if (&c.profile == &Z) {
            ASSERT_NE(picture, nullptr);
            GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(picture));
            EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 128);
            EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 175);
        } else {
            EXPECT_EQ(picture, nullptr) << "Quellum's window has no picture";
        }
        // Get reads the controls back: both boxes checked and countText the same as the entry's
        // text.
        const core::SettingsControls got = w.window.Get();
        EXPECT_TRUE(got.startup && got.onTop);
        EXPECT_EQ(got.countText, c.count);
    }
}

TEST(SettingsWindow, EveryCaptionHasItsGlyphsInTheDesktopsFonts) {
    for (const core::ProductProfile* profile : {&Z, &Q}) {
        Window w(*profile);
        // Shown and drawn first so that each label has a layout built with the desktop's fonts;
        // any character those fonts lack counts as an unknown glyph.
        w.ShowAndWait();
        // The check boxes' and OK's captions are GtkLabel children of the buttons, and the frame's
        // caption is its label widget.
        std::vector<GtkWidget*> labels = {w["Label1"], w["lbHomePage"],
                                          gtk_frame_get_label_widget(GTK_FRAME(w["GroupBox1"])),
                                          gtk_bin_get_child(GTK_BIN(w["chbOnTop"])),
                                          gtk_bin_get_child(GTK_BIN(w["chbStartup"])), gtk_bin_get_child(GTK_BIN(w["bOK"]))};
        for (GtkWidget* label : labels) {
            PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
            EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0)
                << profile->programName << ": " << gtk_label_get_text(GTK_LABEL(label));
        }
    }
}

TEST(SettingsWindow, LaidOutLikeTheWindowsWindow) {
    {
        SCOPED_TRACE("Zorvane");
        Window w(Z);
        w.ShowAndWait();
        const Box picture = Place(w["Image1"]), like = Place(w["bLikeIt"]), group = Place(w["GroupBox1"]),
                  ok = Place(w["bOK"]), link = Place(w["lbHomePage"]);
        // The picture at the left, 8 pixels in; the like button on its laptop.
        EXPECT_EQ(picture.x, 8);
        EXPECT_EQ(picture.y, 8);
        // The like button sits 66 pixels right of and 56 below the picture's top-left corner, the
        // offset the bob test later moves between 56 and 55.
        EXPECT_EQ(like.x - picture.x, 66);
        EXPECT_EQ(like.y - picture.y, 56);
        EXPECT_EQ(like.width, 51);
        EXPECT_EQ(like.height, 25);
        // The group at the right of the picture, a little lower; link and OK under it,
        // at its left and right edges, on one line at the foot of the window.
        EXPECT_GT(group.x, picture.right());
        EXPECT_EQ(group.y - picture.y, 10);
        EXPECT_GE(ok.y, group.bottom());
        EXPECT_EQ(link.x, group.x);
        EXPECT_EQ(ok.right(), group.right());
        EXPECT_LT(link.right(), ok.x);
        // Vertical centres are compared as y + height / 2 and may differ by at most 1 pixel.
        EXPECT_LT(std::abs((link.y + link.height / 2) - (ok.y + ok.height / 2)), 2);
        EXPECT_GE(ok.width, 75);
        const Box window = Place(GTK_WIDGET(w.window.Window()));
        // The window's bottom is 8 pixels below OK's bottom, the same margin as the picture's 8 at
        // the top left.
        EXPECT_EQ(ok.bottom(), window.bottom() - 8) << "OK at the foot, as the picture's";
    }
    {
        SCOPED_TRACE("Quellum");
        Window w(Q);
        w.ShowAndWait();
        const Box like = Place(w["bLike"]), group = Place(w["GroupBox1"]), ok = Place(w["bOK"]),
                  link = Place(w["lbHomePage"]);
        // Q has no picture, so its group starts at the 8-pixel margin.
        EXPECT_EQ(group.x, 8);
        EXPECT_EQ(group.y, 8);
        EXPECT_GE(ok.y, group.bottom());
        EXPECT_EQ(link.x, group.x);
        EXPECT_EQ(ok.right(), group.right());
        EXPECT_LE(link.right(), like.x);
        EXPECT_LE(like.right(), ok.x);
        EXPECT_EQ(like.width, 51);
        EXPECT_EQ(like.height, 25);
        EXPECT_LT(std::abs((like.y + like.height / 2) - (ok.y + ok.height / 2)), 2);
    }
    // Inside the group: the two check boxes one under the other, then the label with the
    // count box at its right.
    for (const core::ProductProfile* profile : {&Z, &Q}) {
        SCOPED_TRACE(profile->programName);
        Window w(*profile);
        w.ShowAndWait();
        const Box onTop = Place(w["chbOnTop"]), startup = Place(w["chbStartup"]), label = Place(w["Label1"]),
                  count = Place(w["sedFly"]), group = Place(w["GroupBox1"]);
        EXPECT_EQ(onTop.x, startup.x);
        EXPECT_EQ(onTop.x, label.x);
        // The two boxes may touch but not overlap.
        EXPECT_LT(onTop.bottom(), startup.y + 1);
        EXPECT_LT(startup.bottom(), label.y);
        EXPECT_GT(count.x, label.right());
        EXPECT_LT(std::abs((label.y + label.height / 2) - (count.y + count.height / 2)), 2);
        EXPECT_LE(count.right(), group.right());
    }
}

// The line a desktop without a tray gets: under everything, wrapped to the window's
// width, the controls where they were; hidden until then.
TEST(SettingsWindow, ANoteShowsUnderTheControlsWithoutMovingThem) {
    const std::string text = "This desktop has no tray to show the icon in. Start Zorvane again to open this window.";
    for (const core::ProductProfile* profile : {&Z, &Q}) {
        SCOPED_TRACE(profile->programName);
        Window w(*profile);
        w.ShowAndWait();
        // Before ShowNote the note label is not mapped.
        EXPECT_FALSE(gtk_widget_get_mapped(w["lbNote"]));
        const Box okBefore = Place(w["bOK"]), before = Place(GTK_WIDGET(w.window.Window()));
        w.window.ShowNote(text);
        // Waits until the label is both mapped and allocated a height, then gives the resize 50 ms
        // more to settle before measuring.
        ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(w["lbNote"]) && Place(w["lbNote"]).height > 0; }));
        RunFor(50);
        const Box note = Place(w["lbNote"]), ok = Place(w["bOK"]), after = Place(GTK_WIDGET(w.window.Window()));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(w["lbNote"])), text.c_str());
        EXPECT_EQ(ok.x, okBefore.x);
        EXPECT_EQ(ok.y, okBefore.y);
        // The window grows to hold the note under OK, while OK keeps the place it had before.
        EXPECT_GE(note.y, ok.bottom());
        EXPECT_LE(note.bottom(), after.bottom());
        EXPECT_LE(note.right(), after.right());
        EXPECT_GT(after.height, before.height);
        // Wider than half the window and shorter than four OK heights, so the text wraps across
        // the window's width.
        EXPECT_GT(note.width, after.width / 2) << "wrapped to the window, not to a narrow column";
        EXPECT_LT(note.height, 4 * ok.height);
    }
}

TEST(SettingsWindow, TheCountIsBroughtInto1To99WhenTheBoxIsLeftNotWhileTyping) {
    Window w(Z);
    w.ShowAndWait();
    // The window must have the keyboard, or moving focus between its widgets never produces the
    // focus-out that clamps the count.
    ASSERT_TRUE(WaitFor([&] { return gtk_window_has_toplevel_focus(w.window.Window()); }))
        << "the window never got the keyboard";
    EXPECT_EQ(gtk_window_get_focus(w.window.Window()), nullptr) << "the window itself has the focus, no control";
    struct Case {
        const char* typed;
        const char* left;
    };
    // Each case is the text typed and the text after leaving the box: 150 gives 99, and zero,
    // negatives, words, empty text, fractions and the overflowing 99999999999 all give 1.
    for (const Case& c : {Case{"150", "99"}, Case{"0", "1"}, Case{"-5", "1"}, Case{"abc", "1"}, Case{"42", "42"},
                          Case{"", "1"}, Case{"1.5", "1"}, Case{"99999999999", "1"}, Case{"7", "7"}}) {
        GtkWidget* count = w["sedFly"];
        // Focusing the count first makes the later grab on chbOnTop a focus-out of the count,
        // which is when clamping happens.
        gtk_widget_grab_focus(count);
        gtk_entry_set_text(GTK_ENTRY(count), c.typed);
        RunFor(20);
        // 20 ms after typing, the text is still exactly what was typed.
        EXPECT_EQ(w.window.Get().countText, c.typed) << "not clamped while typing";
        gtk_widget_grab_focus(w["chbOnTop"]);
        EXPECT_TRUE(WaitFor([&] { return w.window.Get().countText == c.left; }))
            << c.typed << " -> " << w.window.Get().countText;
    }
    // Stepping with the arrows stays within the range too.
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(w["sedFly"]), 99);
    // One step up from 99 stays at 99.
    gtk_spin_button_spin(GTK_SPIN_BUTTON(w["sedFly"]), GTK_SPIN_STEP_FORWARD, 1);
    EXPECT_EQ(w.window.Get().countText, "99");
    // Set takes the text's value into the range as well.
    w.window.Set({false, false, "500"});
    EXPECT_EQ(w.window.Get().countText, "99");
    w.window.Set({true, false, "x"});
    const core::SettingsControls got = w.window.Get();
    EXPECT_TRUE(got.startup);
    EXPECT_FALSE(got.onTop);
    EXPECT_EQ(got.countText, "1");
}

TEST(SettingsWindow, OkAppliesOnTopAndHidesEnterPressesItEscapeDoesNothing) {
    Window w(Q);
    w.ShowAndWait();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w["chbOnTop"]), FALSE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w["chbStartup"]), FALSE);
    gtk_entry_set_text(GTK_ENTRY(w["sedFly"]), "12");
    // OK calls ApplyOnTop once with the box's value, false here, and hides the window without
    // changing the controls.
    gtk_button_clicked(GTK_BUTTON(w["bOK"]));
    EXPECT_EQ(w.owner.applied, std::vector<bool>{false});
    EXPECT_FALSE(w.window.Visible());
    const core::SettingsControls kept = w.window.Get();
    EXPECT_FALSE(kept.startup || kept.onTop);
    EXPECT_EQ(kept.countText, "12") << "OK keeps the controls as they are";

    w.ShowAndWait();
    ASSERT_TRUE(WaitFor([&] { return gtk_window_has_toplevel_focus(w.window.Window()); }));
    gtk_widget_grab_focus(w["sedFly"]);
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(w.window.Window()));
    // Escape is sent as a press and a release; 200 ms later the window is still shown and nothing
    // more was applied.
    gdk_test_simulate_key(window, -1, -1, GDK_KEY_Escape, static_cast<GdkModifierType>(0), GDK_KEY_PRESS);
    gdk_test_simulate_key(window, -1, -1, GDK_KEY_Escape, static_cast<GdkModifierType>(0), GDK_KEY_RELEASE);
    RunFor(200);
    EXPECT_TRUE(w.window.Visible()) << "Escape does nothing";
    EXPECT_EQ(w.owner.applied.size(), 1u);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w["chbOnTop"]), TRUE);
    // Enter is tried from the entry and from a check box, each time after showing the window
    // again. Each press applies on-top as true, so applied ends with false followed by true twice.
    for (GtkWidget* focus : {w["sedFly"], w["chbStartup"]}) {
        w.ShowAndWait();
        ASSERT_TRUE(WaitFor([&] { return gtk_window_has_toplevel_focus(w.window.Window()); }));
        gtk_widget_grab_focus(focus);
        gdk_test_simulate_key(window, -1, -1, GDK_KEY_Return, static_cast<GdkModifierType>(0), GDK_KEY_PRESS);
        EXPECT_TRUE(WaitFor([&] { return !w.window.Visible(); })) << "Enter presses OK from " << gtk_widget_get_name(focus);
        // The release is sent after the window has hidden; the check below shows it did not toggle
        // chbStartup either.
        gdk_test_simulate_key(window, -1, -1, GDK_KEY_Return, static_cast<GdkModifierType>(0), GDK_KEY_RELEASE);
    }
    EXPECT_EQ(w.owner.applied, (std::vector<bool>{false, true, true}));
    // Enter on chbStartup pressed OK without toggling the box, so startup stays false.
    EXPECT_FALSE(w.window.Get().startup) << "Enter on a check box did not toggle it";
}

TEST(SettingsWindow, ZorvanesLikeButtonBobsOnlyWhileShownAndGoesOnFromWhereItStopped) {
    Window w(Z);
    // The like button's offset from the picture, which the bob moves between 56 and 55 and back.
    auto top = [&] { return Place(w["bLikeIt"]).y - Place(w["Image1"]).y; };
    w.ShowAndWait();
    EXPECT_EQ(top(), 56);
    ASSERT_TRUE(WaitFor([&] { return top() == 55; })) << "one pixel up";
    ASSERT_TRUE(WaitFor([&] { return top() == 56; })) << "and back";
    ASSERT_TRUE(WaitFor([&] { return top() == 55; }));
    w.window.Hide();
    // Three bob intervals while hidden leave the offset where it stopped, 55.
    RunFor(3 * units::LikeBob::kIntervalMs);
    EXPECT_EQ(top(), 55) << "still while hidden";
    // Showing it while shown only raises it: the bob keeps its phase and pace.
    w.ShowAndWait();
    // Show on a window that is already shown keeps the offset at 55, and the next step goes to 56.
    w.window.Show();
    EXPECT_EQ(top(), 55) << "no reset to the designed place";
    ASSERT_TRUE(WaitFor([&] { return top() == 56; })) << "goes on from there";

    Window q(Q);
    q.ShowAndWait();
    const Box before = Place(q["bLike"]);
    // Three intervals of Q's shown window leave its like button where it was.
    RunFor(3 * units::LikeBob::kIntervalMs);
    EXPECT_EQ(Place(q["bLike"]).y, before.y) << "Quellum's like button never moves";
}

TEST(SettingsWindow, TheLinksAskForTheMakersPages) {
    for (const core::ProductProfile* profile : {&Z, &Q}) {
        std::vector<std::string> opened;
        // The second option receives each URI the window asks to open; the first, left null here,
        // is the close callback used by a later test.
        Window w(*profile, {nullptr, [&](const std::string& uri) { opened.push_back(uri); }});
        w.ShowAndWait();
        for (GtkWidget* target : {w["lbHomePage"], w[profile == &Z ? "bLikeIt" : "bLike"]}) {
            const Box box = Place(target);
            GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(w.window.Window()));
            // Aims at most 20 pixels into the target, so a click on a wide label still lands on
            // its text.
            const int x = box.x + std::min(box.width / 2, 20), y = box.y + box.height / 2;
            // A real click through the X server's test extension (xdotool): a label's
            // link takes no click sent as an event.
            int rootX = 0, rootY = 0;
            // xdotool moves the pointer in root-window coordinates, so the window-relative point
            // is converted first.
            gdk_window_get_root_coords(window, x, y, &rootX, &rootY);
            const std::string click =
                "xdotool mousemove " + std::to_string(rootX) + " " + std::to_string(rootY) + " click 1";
            ASSERT_EQ(std::system(click.c_str()), 0);
            const std::size_t before = opened.size();
            // Each click must add exactly one URI within WaitFor's time.
            EXPECT_TRUE(WaitFor([&] { return opened.size() == before + 1; })) << gtk_widget_get_name(target);
        }
        // The home page link opens the site's root and the like button opens a page that depends
        // on the profile.
        const std::string like = profile == &Z ? "/zorvanelike.html" : "/quellumlikeit.html";
        EXPECT_EQ(opened, (std::vector<std::string>{"https://zorvane-quellum.example/",
                                                    "https://zorvane-quellum.example" + like}));
    }
}

TEST(SettingsWindow, WithoutAnOpenerTheDesktopsDefaultBrowserGetsThePage) {
    Window w(Z);
    w.ShowAndWait();
    // The fake browser set up in main writes the address it receives into this file.
    const std::string note = *desktop / "opened";
    // Removed first so only this test's write can satisfy the wait.
    fs::remove(note);
    gboolean handled = FALSE;
    // Emitted directly; handled is TRUE when the window's own handler took the link instead of
    // leaving it to GTK.
    g_signal_emit_by_name(w["lbHomePage"], "activate-link", "https://zorvane-quellum.example/", &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(WaitFor([&] { return ReadText(note) == "https://zorvane-quellum.example/\n"; })) << ReadText(note);
}

TEST(SettingsWindow, TheWindowManagersCloseAsksTheProgramAndLeavesTheWindow) {
    int asked = 0;
    // The first option is called when the window manager asks to close the window; the opener is
    // left null.
    Window w(Z, {[&] { ++asked; }, nullptr});
    w.ShowAndWait();
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free unrefs the event's window, so a reference is taken for the event to own.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(w.window.Window()))));
    gtk_main_do_event(event);
    gdk_event_free(event);
    // The close callback ran once and the window stayed shown.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.window.Visible());
}

TEST(SettingsWindow, ShownOnTheScreenNearItsDesignedPlaceAndPhotographed) {
    fs::create_directories(SCREENSHOT_DIR);
    for (const core::ProductProfile* profile : {&Z, &Q}) {
        Window w(*profile);
        w.ShowAndWait();
        RunFor(200);
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(w.window.Window()));
        // Wholly on the screen, at the designed place or as near it as the screen allows.
        int x = 0, y = 0;
        gdk_window_get_origin(window, &x, &y);
        // The place the design gives the window; x and y are checked against it only on each axis
        // where the window fits on the screen there.
        const SettingsDesignBox designed = units::DesignOf(*profile).window;
        GdkScreen* screen = gdk_window_get_screen(window);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + gdk_window_get_width(window), gdk_screen_get_width(screen));
        EXPECT_LE(y + gdk_window_get_height(window), gdk_screen_get_height(screen));
        if (designed.left + gdk_window_get_width(window) <= gdk_screen_get_width(screen)) EXPECT_EQ(x, designed.left);
        if (designed.top + gdk_window_get_height(window) <= gdk_screen_get_height(screen)) EXPECT_EQ(y, designed.top);
        GdkPixbuf* shot =
            gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
        ASSERT_NE(shot, nullptr);
        // One PNG per profile, named after the design's likeName, in SCREENSHOT_DIR.
        const std::string file = std::string(SCREENSHOT_DIR) + "/" + units::DesignOf(*profile).likeName + ".png";
        EXPECT_TRUE(gdk_pixbuf_save(shot, file.c_str(), "png", nullptr, nullptr));
        g_object_unref(shot);
        std::printf("screenshot: %s\n", file.c_str());

        // Where the user moved it, it shows again.
        gtk_window_move(w.window.Window(), 20, 30);
        // The origin is read inside the wait, since the move takes effect only after the X server
        // and the window manager handle it.
        ASSERT_TRUE(WaitFor([&] {
            gdk_window_get_origin(window, &x, &y);
            return x == 20 && y == 30;
        }));
        w.window.Hide();
        RunFor(100);
        w.ShowAndWait();
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(w.window.Window())), &x, &y);
        EXPECT_EQ(x, 20);
        EXPECT_EQ(y, 30);
    }
}

int main(int argc, char** argv) {
    // A desktop of the test's own: its default browser only notes the address it gets.
    TempFolder folder;
    desktop = &folder;
    // The fake browser writes its first argument, followed by a newline, into "opened".
    WriteText(folder / "browser", "#!/bin/sh\necho \"$1\" > '" + (folder / "opened") + "'\n");
    chmod((folder / "browser").c_str(), 0755);
    // A desktop entry that handles https, made the default by mimeapps.list; XDG_DATA_HOME and
    // XDG_CONFIG_HOME below point GIO at these folders.
    WriteText(folder / "data/applications/test-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + (folder / "browser") +
                  " %u\nMimeType=x-scheme-handler/https;\n");
    WriteText(folder / "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n");
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Makes GIO use only its local VFS implementation.
    setenv("GIO_USE_VFS", "local", 1);
    // The simulated keys and clicks are core X events, which GDK reads only so.
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    // gtk_init runs after the setenv calls, so GDK already sees GDK_CORE_DEVICE_EVENTS when it
    // starts. It also runs before InitGoogleTest, which then gets an argv with GTK's own options
    // removed.
    gtk_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
