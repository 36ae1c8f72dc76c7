/*
 * Turns the command line into start settings, then sets up the process around the application and
 * runs it. RunProgram sets g_program first, so the usage text, option errors and X error reports
 * all carry the program's short name. It then installs the monotonic-clock seed source and both X
 * error handlers, and only after that builds the Application. The program exits with 2 on a bad
 * option, 0 after --help, and 1 on a lost display or a thrown std::exception; otherwise it returns
 * the application's own code.
 */
#include "program.h"

#include <X11/Xlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "application.h"
#include "base/random.h"
#include "settings/settings.h"

namespace x11 {

namespace {

std::uint32_t ClockSeed() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The nanosecond count is built in 64 bits and cut to its low 32. For example, 5 s and 7 ns
    // give 5000000007, which becomes 705032711.
    return static_cast<std::uint32_t>(t.tv_sec * 1000000000LL + t.tv_nsec);
}

// Stays empty until RunProgram sets it. The handlers below read it, so they are installed only
// after it is set.
const char* g_program = "";

int ReportXError(Display* display, XErrorEvent* error) {
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", g_program, text, error->request_code,
                 error->minor_code);
    // The error is only reported; the program goes on.
    return 0;
}

int LostDisplay(Display*) {
    std::fprintf(stderr, "%s: the connection to the X display was lost\n", g_program);
    // Xlib does not expect this handler to return, so the process ends here with 1.
    std::exit(1);
}

void Usage(const core::ProductProfile& profile, std::FILE* out) {
    std::fprintf(out,
                 "usage: %s [--count N] [--on-top | --not-on-top]\n"
                 "  --count N      creatures at start, %d to %d (default %d)\n"
                 "  --not-on-top   creatures among the other windows instead of above them\n",
                 g_program, profile.minCreatures, profile.maxCreatures, profile.defaultCreatures);
}

// Until the settings file exists, the start settings are the defaults or these options.
bool ParseOptions(const core::ProductProfile& profile, int argc, char** argv, Application::StartSettings& settings) {
    const core::SettingsControls defaults = core::DefaultSettings(profile);
    // The default count comes from the default text, read as the spin box reads it. The minimum is
    // used when that text is not a number.
    settings = {core::SpinValue(defaults.countText, profile.minCreatures), defaults.onTop};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--on-top") {
            settings.onTop = true;
        } else if (arg == "--not-on-top") {
            settings.onTop = false;
        } else if (arg == "--count" && i + 1 < argc) {
            const std::string value = argv[++i];
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // An empty value is rejected explicitly, because strtol would read it as 0. Any
            // trailing text, as in "12x", leaves end off the terminator. An overflowing value
            // comes back as LONG_MAX and fails the range check.
            if (value.empty() || *end != '\0' || n < profile.minCreatures || n > profile.maxCreatures) {
                std::fprintf(stderr, "%s: --count takes a whole number from %d to %d, not \"%s\"\n", g_program,
                             profile.minCreatures, profile.maxCreatures, value.c_str());
                return false;
            }
            settings.count = static_cast<int>(n);
        } else if (arg == "--help" || arg == "-h") {
            Usage(profile, stdout);
            // Help ends the process at once, so options after it are never checked.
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
    // Keeps the text after the last slash: "/usr/bin/prog" becomes "prog". When argv[0] is
    // missing, the profile's name is used.
    g_program = argc > 0 && argv[0] ? std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0]
                                    : profile.programName;
    Application::StartSettings settings{};
    if (!ParseOptions(profile, argc, argv, settings)) return 2;

    // Installed before the Application is built, so its first draw from ProcessRandom already uses
    // the clock seed.
    core::ProcessRandom().SetSeedSource(ClockSeed);
    XSetErrorHandler(ReportXError);
    XSetIOErrorHandler(LostDisplay);
    try {
        Application application(profile, core::ProcessRandom(), settings);
        return application.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", g_program, e.what());
        return 1;
    }
}

}  // namespace x11
