#include "linux_program.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "base/random.h"
#include "config_home.h"
#include "count_query.h"
#include "desktop_entry.h"
#include "linux_control.h"
#include "linux_main_loop.h"
#include "running_copy.h"
#include "x11_creature_platform.h"

namespace linux_app {

namespace {

std::uint32_t ClockSeed() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint32_t>(t.tv_sec * 1000000000LL + t.tv_nsec);
}

const char* g_program = "";
XErrorHandler g_gdkErrors = nullptr;
Display* g_gdkDisplay = nullptr;
DesktopControl* g_control = nullptr;

int ReportXError(Display* display, XErrorEvent* error) {
    // GTK's connection keeps its own handler: it traps the errors it expects.
    if (display == g_gdkDisplay && g_gdkErrors) return g_gdkErrors(display, error);
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", g_program, text, error->request_code,
                 error->minor_code);
    return 0;
}

// Xlib's handler for a connection that broke, ours or GTK's (one handler serves every
// display); it must not return. The program closes as an end signal closes it, with no
// display left to show anything on, and ends at once: nothing on the server needs
// undoing, and the teardown would speak to the dead connection.
int LostDisplay(Display*) {
    static bool lost = false;
    std::fprintf(stderr, "%s: the connection to the X display was lost\n", g_program);
    int code = 1;
    if (!lost && g_control) {
        lost = true;
        code = g_control->DisplayLost();
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

void Usage(const core::ProductProfile& profile, std::FILE* out) {
    std::fprintf(out,
                 "usage: %s [--count N] [--on-top | --not-on-top] [--command NAME]\n"
                 "  --count N      creatures at start, %d to %d (default: the settings' number, %d at first)\n"
                 "  --not-on-top   the creatures made at start among the other windows\n"
                 "  --on-top       the creatures made at start on top, unless the settings say otherwise\n"
                 "  --command NAME a command of the tray menu for the running copy: Settings, AddOne, AddFive,\n"
                 "                 CloseAll, About or Exit (with no copy running: Exit and CloseAll do nothing,\n"
                 "                 the others start the program and run it)\n"
                 "The options are for this run: the settings ($XDG_CONFIG_HOME/%s/settings.ini) stay as they are.\n"
                 "One copy runs per user: a later start opens its settings window (or runs the command) and ends.\n",
                 g_program, profile.minCreatures, profile.maxCreatures, profile.defaultCreatures,
                 core::LowerCaseName(profile).c_str());
}

// Options replace the stored settings for the start of this run only.
bool ParseOptions(const core::ProductProfile& profile, int argc, char** argv, StartOverrides& settings) {
    settings = {};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--on-top") {
            settings.notOnTop = false;
        } else if (arg == "--not-on-top") {
            settings.notOnTop = true;
        } else if (arg == "--count" && i + 1 < argc) {
            const std::string value = argv[++i];
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < profile.minCreatures || n > profile.maxCreatures) {
                std::fprintf(stderr, "%s: --count takes a whole number from %d to %d, not \"%s\"\n", g_program,
                             profile.minCreatures, profile.maxCreatures, value.c_str());
                return false;
            }
            settings.count = static_cast<int>(n);
        } else if (arg == "--command" && i + 1 < argc) {
            const std::string name = argv[++i];
            settings.command = units::CommandNamed(name);
            if (!settings.command) {
                std::fprintf(stderr,
                             "%s: --command takes Settings, AddOne, AddFive, CloseAll, About or Exit, not \"%s\"\n",
                             g_program, name.c_str());
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage(profile, stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "%s: unknown option \"%s\"\n", g_program, arg.c_str());
            Usage(profile, stderr);
            return false;
        }
    }
    return true;
}

}  // namespace

int RunProgram(const core::ProductProfile& profile, int argc, char** argv) {
    g_program = argc > 0 && argv[0] ? std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0]
                                    : profile.programName;
    // GTK takes its own options (--display and the like) out of argv first.
    const bool gtk = gtk_init_check(&argc, &argv);
    StartOverrides settings{};
    if (!ParseOptions(profile, argc, argv, settings)) return 2;

    // One copy per user: a later start hands its request to the running one and ends.
    linux_session::RunningCopy copy(std::string(APPLICATION_ID_PREFIX ".") + core::LowerCaseName(profile));
    if (copy.Which() == linux_session::RunningCopy::Role::Later) {
        try {
            if (copy.Hand(settings.command.value_or(units::TrayCommand::Settings))) return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", g_program, e.what());
            return 1;
        }
    }
    // Nothing to close or end when no copy runs.
    if (settings.command == units::TrayCommand::Exit || settings.command == units::TrayCommand::CloseAll) return 0;
    if (!gtk) {
        std::fprintf(stderr, "%s: cannot open the display (DISPLAY=%s)\n", g_program,
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }

    core::ProcessRandom().SetSeedSource(ClockSeed);
    GdkDisplay* gdk = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(gdk)) g_gdkDisplay = gdk_x11_display_get_xdisplay(gdk);
    g_gdkErrors = XSetErrorHandler(ReportXError);
    XSetIOErrorHandler(LostDisplay);
    try {
        // Made in this order and gone in the reverse: the tray icon and the settings window
        // before the creatures they command, every creature's window before the display.
        x11::XDisplay display;
        x11::Creatures creatures(display, profile, core::ProcessRandom());
        CountQuery countQuery(creatures);
        MainLoop loop(creatures);
        DesktopControl control(profile, creatures, loop, copy, settings, linux_config::ConfigHome(),
                               OwnExecutablePath());
        struct Armed {
            explicit Armed(DesktopControl& c) { g_control = &c; }
            ~Armed() { g_control = nullptr; }
        } armed(control);
        return control.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", g_program, e.what());
        return 1;
    }
}

}  // namespace linux_app
