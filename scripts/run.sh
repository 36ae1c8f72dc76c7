#!/usr/bin/env bash
# Installs what is missing, builds, and starts one program:
#   scripts/run.sh Zorvane             the native program (build/native/zorvane)
#   scripts/run.sh --wine Zorvane      the Windows build under Wine (build/win32/Zorvane.exe)
# (or Quellum). Further arguments go to the program: scripts/run.sh Zorvane --count 9
# On your desktop when there is one; with no display, on a virtual one of its own, which
# it ends (with the program's Wine processes) when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=0
if [ "${1:-}" = --wine ]; then
    wine=1
    shift
fi
program=${1:-Zorvane}
case "$program" in Zorvane|Quellum) ;; *) echo "usage: $0 [--wine] Zorvane|Quellum [ARG...]" >&2; exit 2 ;; esac
shift || true

"$root/scripts/deps.sh"
if [ "$wine" = 1 ]; then
    "$root/scripts/build.sh"
    export WINEPREFIX=$root/build/wineprefix  # ours: its fonts are set up for the programs
else
    # The native program alone: the Windows build is not needed for it.
    [ -f "$root/build/native/CMakeCache.txt" ] ||
        cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build/native" -j"$(nproc)" --target "${program,,}"
fi
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    cleanup() {
        [ "$wine" = 1 ] && { wineserver -k 2>/dev/null || true; }
        stop_private_xvfb
    }
    trap cleanup EXIT
    if [ "$wine" = 1 ]; then
        # Wine's programs let a Ctrl-C be: it ends the display, and with it the program.
        trap 'exit 130' INT TERM
        start_private_xvfb
    else
        # The native program ends on a Ctrl-C and says how; its display, in a process group
        # of its own, stays until then.
        trap 'exit 143' TERM
        trap ':' INT
        set -m
        start_private_xvfb
        set +m
    fi
    echo "No display: started Xvfb on $DISPLAY. Take a look with:"
    echo "  DISPLAY=$DISPLAY import -window root shot.png"
fi
status=0
if [ "$wine" = 1 ]; then
    ensure_prefix
    echo "Starting $program under Wine (build/win32/$program.exe)"
    wine "$root/build/win32/$program.exe" "$@" || status=$?
else
    echo "Starting $program (build/native/${program,,})"
    "$root/build/native/${program,,}" "$@" || status=$?
fi
echo "$program ended with exit code $status"
exit "$status"
