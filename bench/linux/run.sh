#!/usr/bin/env bash
# The native X11 programs' benchmark: builds the programs and the floor in build/native
# (Release), then runs bench/linux/linux_cpu.py on private Xvfb displays. Everything it
# starts is gone when it ends.
#   bench/linux/run.sh [--quick] [--seconds S]      (also: scripts/bench.sh --linux ...)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/native"
source "$root/scripts/started-groups.sh"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zorvane quellum x11_floor
NATIVE_BUILD="$build" /usr/bin/python3 "$root/bench/linux/linux_cpu.py" "$@"
