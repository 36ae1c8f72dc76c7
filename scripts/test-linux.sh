#!/usr/bin/env bash
# The native Linux programs' tests: builds build/native (the programs, the art and the
# native tests), runs the native tests of the shared units and the X11 layer, then the
# end-to-end tests of zorvane and quellum on private Xvfb displays under openbox, with
# xcompmgr and without. Everything the tests start is gone when this ends, pass or fail.
#   scripts/test-linux.sh [-k PATTERN]     (PATTERN as python3 -m unittest -k takes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/native"

source "$root/scripts/started-groups.sh"

echo "== Build (native programs and tests)"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zorvane quellum units_tests x11_pure_tests sized_frames

echo "== Native tests of the shared units and the X11 layer"
ctest --test-dir "$build" --output-on-failure -L '^(units|x11)$'

echo "== End-to-end tests on private X displays (openbox, with and without xcompmgr)"
# Debian's interpreter: python3-xlib is installed for it.
NATIVE_BUILD="$build" ART_DIR="$build/art" \
    /usr/bin/python3 -m unittest discover -s "$root/tests/linux" -p 'test_*.py' -v "$@"
