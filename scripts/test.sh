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

step "Dependencies"
"$root/scripts/deps.sh"

step "Build"
"$root/scripts/build.sh"

step "Packages: setup programs, portable zips and .debs in dist/, built twice to the same bytes"
"$root/scripts/package.sh" --check

step "Debian packages: lintian, then each installed, started from its launcher and purged"
"$root/scripts/test-debs.sh"

step "Native unit tests"
ctest --test-dir "$root/build/native" --output-on-failure -j"$jobs"

step "Native unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_ART=OFF >/dev/null
cmake --build "$root/build/sanitize" -j"$jobs"
ctest --test-dir "$root/build/sanitize" --output-on-failure -j"$jobs"

step "Native Linux programs end to end (private Xvfb, openbox, with and without a compositor)"
"$root/scripts/test-linux.sh"

step "Short fuzz run of the PNG decoder and the frame conversion (libFuzzer, 30 s per target)"
"$root/scripts/fuzz.sh"

step "Display and Wine prefix"
source "$root/scripts/wine-env.sh"
start_test_session

step "Windows-side tests under Wine"
ctest --test-dir "$root/build/win32" --output-on-failure

step "End-to-end tests under Wine"
python3 -m unittest discover -s "$root/tests/e2e" -p 'test_*.py' -v

step "All tests passed"
