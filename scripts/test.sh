#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: native unit tests (also under
# AddressSanitizer and UndefinedBehaviorSanitizer), the native Linux programs end to end
# and their Debian packages (installed, started and purged on this system), a short fuzz
# run, the Windows-side tests and the end-to-end tests of both programs under Wine.
#
# The Wine tests run on an Xvfb of their own: they move the pointer, expect a black root
# window and Wine's stand-alone tray, so they never use the desktop they were started
# from. To run them on a display of your choice instead: TEST_DISPLAY=:5 scripts/test.sh
# Whatever the run started (Xvfb, wineserver, Wine programs) is ended when it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
started=$(date +%s)

step() { printf '\n== %s (%ds)\n' "$*" $(( $(date +%s) - started )); }

# Runs a step's command within a bound of its own, far above what the step takes on two
# busy cores: a step that hangs fails by itself, long before a CI job's limit. The bound
# ends the command's whole process group.
bounded() {
    local seconds=$1 code=0
    shift
    timeout --kill-after=30 "$seconds" "$@" || code=$?
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
        echo "test.sh: '$*' ran past its bound of $seconds s" >&2
    fi
    return "$code"
}

step "Dependencies"
bounded 1800 "$root/scripts/deps.sh"

step "Build"
bounded 2400 "$root/scripts/build.sh"

step "Packages: setup programs, portable zips and .debs in dist/, built twice to the same bytes"
bounded 2400 "$root/scripts/package.sh" --check

step "Debian packages: lintian, then each installed, started from its launcher and purged"
bounded 900 "$root/scripts/test-debs.sh"

step "Native unit tests"
bounded 900 ctest --test-dir "$root/build/native" --output-on-failure -j"$jobs" --timeout 300

step "Native unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
bounded 300 cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_ART=OFF >/dev/null
bounded 2400 cmake --build "$root/build/sanitize" -j"$jobs"
bounded 1200 ctest --test-dir "$root/build/sanitize" --output-on-failure -j"$jobs" --timeout 600

step "Native Linux programs end to end (private Xvfb, openbox, with and without a compositor)"
bounded 1200 "$root/scripts/test-linux.sh"

step "Short fuzz run of the PNG decoder and the frame conversion (libFuzzer, 30 s per target)"
bounded 900 "$root/scripts/fuzz.sh"

step "Display and Wine prefix"
source "$root/scripts/wine-env.sh"
start_test_session

step "Windows-side tests under Wine"
bounded 900 ctest --test-dir "$root/build/win32" --output-on-failure

step "End-to-end tests under Wine"
bounded 2700 python3 -m unittest discover -s "$root/tests/e2e" -p 'test_*.py' -v

step "All tests passed"
