// The tray icon of one program on its own, for the tests: prints "placed <where>" at
// every change of place and "command <name>" for every command run; reads "withdraw"
// (answered with "withdrawn") and "quit" from its standard input, and ends at its end.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "linux_tray_icon.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Flushes after every line so a test reading the pipe sees each one at once rather than when the
// buffer fills.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Shared by main and OnInput: main builds both before the loop runs, and OnInput uses loop to stop
// and tray to withdraw.
std::unique_ptr<linux_tray::TrayIcon> tray;
GMainLoop* loop = nullptr;

gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer) {
    gchar* line = nullptr;
    const GIOStatus status = g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr);
    // g_strstrip trims the line in place, dropping its newline; a null line gives an empty
    // command, which matches nothing below.
    const std::string command = line ? g_strstrip(line) : "";
    g_free(line);
    // End of input or a read error stops the loop just as quit does, and returning G_SOURCE_REMOVE
    // drops the watch; any line other than quit and withdraw is ignored.
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR || command == "quit") {
        g_main_loop_quit(loop);
        return G_SOURCE_REMOVE;
    }
    if (command == "withdraw") {
        tray->Withdraw();
        Say("withdrawn");
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    // Called before the argument check, and its result is only reported, so the host still runs
    // without a display and prints "no display".
    const bool display = gtk_init_check(&argc, &argv);
    if (argc != 3 || (std::strcmp(argv[1], "zorvane") != 0 && std::strcmp(argv[1], "quellum") != 0)) {
        std::fprintf(stderr, "usage: %s zorvane|quellum ART_DIR\n", argv[0]);
        return 2;
    }
    const bool zorvane = std::strcmp(argv[1], "zorvane") == 0;
    const core::ProductProfile& profile = zorvane ? core::ZorvaneProfile() : core::QuellumProfile();
    std::vector<std::vector<std::uint8_t>> pngs;
    // Seven icons in ascending size, each read from ART_DIR/<product>/icons/<size>.png, e.g.
    // ART_DIR/quellum/icons/22.png; a missing file throws out of main.
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        pngs.push_back(ReadFile(std::string(argv[2]) + "/" + argv[1] + "/icons/" + std::to_string(size) + ".png"));
    Say(display ? "display" : "no display");

    loop = g_main_loop_new(nullptr, FALSE);
    linux_tray::TrayIcon::Options options;
    options.run = [](units::TrayCommand c) { Say(std::string("command ") + units::CommandName(c)); };
    options.placed = [](linux_tray::TrayIcon::Place p) { Say(std::string("placed ") + linux_tray::PlaceName(p)); };
    tray = std::make_unique<linux_tray::TrayIcon>(profile, linux_tray::DecodeIconPngs(pngs), std::move(options));

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    g_main_loop_run(loop);
    tray.reset();
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
    return 0;
}
