// Saves Zorvane's settings over and over until killed, each save a different state, and
// prints the number of every save that completed. State n: count n % 99 + 1, on top when
// the count is odd, load on startup when it divides by 3, program path ending in the
// count. A file mixing two states therefore shows at once.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/settings.h"
#include "settings_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONFIG_HOME FIRST_STATE\n", argv[0]);
        return 2;
    }
    const core::ProductProfile& profile = core::ZorvaneProfile();
    for (long n = std::atol(argv[2]);; ++n) {
        const int count = static_cast<int>(n % 99) + 1;
        const core::SettingsControls controls{count % 3 == 0, count % 2 == 1, std::to_string(count)};
        {
            linux_config::SettingsFile store(profile, argv[1]);
            core::SaveSettings(store, profile, controls, "/usr/games/zorvane-" + std::to_string(count));
        }
        std::printf("%ld\n", n);
        std::fflush(stdout);
    }
}
