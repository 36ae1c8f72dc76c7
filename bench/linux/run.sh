#!/usr/bin/env bash
# The native X11 programs' benchmark: builds the programs and the floor in build/native
# (Release), then runs bench/linux/linux_cpu.py on private Xvfb displays. Everything it
# starts is gone when it ends.
#   bench/linux/run.sh [--quick] [--seconds S]      (also: scripts/bench.sh --linux ...)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/native"
pid_file=$(mktemp)
end_started() {
    while read -r pid; do
        kill -CONT -- "-$pid" 2>/dev/null || true
        kill -TERM -- "-$pid" 2>/dev/null || true
    done < "$pid_file"
    rm -f "$pid_file"
}
trap end_started EXIT
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zorvane quellum x11_floor
LINUX_E2E_PIDFILE="$pid_file" NATIVE_BUILD="$build" /usr/bin/python3 "$root/bench/linux/linux_cpu.py" "$@"
