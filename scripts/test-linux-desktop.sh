#!/usr/bin/env bash
# The Linux desktop parts' tests (settings file and autostart, tray icon and menu,
# settings window): builds them in build/native and runs every CTest test labelled
# linux_desktop. Those that need a display or a session bus start their own private
# Xvfb (-displayfd) and dbus-daemon and end them, pass or fail; nothing uses the
# desktop or bus this is started from. The settings window's screenshots are left in
# build/native/tests/linux_desktop/settings_window/screenshots.
#   scripts/test-linux-desktop.sh [-R REGEX]     (further arguments go to ctest)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/native"

"$root/scripts/deps.sh"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target art linux_config_tests linux_config_save_loop \
    linux_tray_host linux_settings_window_tests zorvane quellum fake_session_manager launchers
ctest --test-dir "$build" -L linux_desktop --output-on-failure "$@"
