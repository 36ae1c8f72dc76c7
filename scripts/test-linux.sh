#!/usr/bin/env bash
# The native Linux programs' tests: builds build/native (the programs, the art and the
# native tests), runs the native tests of the shared units and the X11 layer, then the
# end-to-end tests of zorvane and quellum on private Xvfb displays under openbox, with
# xcompmgr and without. Everything the tests start is gone when this ends, pass or fail.
#   scripts/test-linux.sh [-k PATTERN]     (PATTERN as python3 -m unittest -k takes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/native"

pid_file=$(mktemp)
end_started() {
    # Whatever the tests started and did not end themselves (the interpreter was killed).
    while read -r pid; do
        kill -CONT -- "-$pid" 2>/dev/null || true
        kill -TERM -- "-$pid" 2>/dev/null || true
    done < "$pid_file"
    rm -f "$pid_file"
}
trap end_started EXIT

echo "== Build (native programs and tests)"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zorvane quellum units_tests x11_pure_tests

echo "== Native tests of the shared units and the X11 layer"
ctest --test-dir "$build" --output-on-failure -R '^(CreatureLife|CreaturePresentation|CreatureInput|CloseAll|ApplyOnTop|MenuAdd|StartUp|TimerQueue|LikeBob|SettingsOk|VisibleRects|DoubleClick)\.'

echo "== End-to-end tests on private X displays (openbox, with and without xcompmgr)"
# Debian's interpreter: python3-xlib is installed for it.
LINUX_E2E_PIDFILE="$pid_file" NATIVE_BUILD="$build" ART_DIR="$build/art" \
    /usr/bin/python3 -m unittest discover -s "$root/tests/linux" -p 'test_*.py' -v "$@"
