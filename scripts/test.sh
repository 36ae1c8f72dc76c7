#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: native unit tests (also under
# AddressSanitizer and UndefinedBehaviorSanitizer), a short fuzz run, the Windows-side
# tests and the end-to-end tests of both programs under Wine on a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

step "Dependencies"
"$root/scripts/deps.sh"

step "Build"
"$root/scripts/build.sh"

step "Packages: setup programs and portable zips in dist/, built twice to the same bytes"
"$root/scripts/package.sh" --check

step "Native unit tests"
ctest --test-dir "$root/build/native" --output-on-failure -j"$jobs"

step "Native unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_ART=OFF >/dev/null
cmake --build "$root/build/sanitize" -j"$jobs"
ctest --test-dir "$root/build/sanitize" --output-on-failure -j"$jobs"

step "Short fuzz run of the PNG decoder and the frame conversion (libFuzzer, 30 s per target)"
"$root/scripts/fuzz.sh"

step "Display and Wine prefix"
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    start_xvfb "${XVFB_DISPLAY:-:99}"
fi
ensure_prefix
start_wine_session

step "Windows-side tests under Wine"
ctest --test-dir "$root/build/win32" --output-on-failure

step "End-to-end tests under Wine"
python3 -m unittest discover -s "$root/tests/e2e" -p 'test_*.py' -v
