#!/usr/bin/env bash
# Installs what is missing, builds, and starts one program under Wine:
#   scripts/run.sh Zorvane     or     scripts/run.sh Quellum
# On your desktop when there is one; with no display, on a virtual one of its own, which
# it ends (with the program's Wine processes) when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-Zorvane}
case "$program" in Zorvane|Quellum) ;; *) echo "usage: $0 Zorvane|Quellum" >&2; exit 2 ;; esac

"$root/scripts/deps.sh"
"$root/scripts/build.sh"
export WINEPREFIX=$root/build/wineprefix  # ours: its fonts are set up for the programs
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    cleanup() {
        wineserver -k 2>/dev/null || true
        stop_private_xvfb
    }
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    start_private_xvfb
    echo "No display: started Xvfb on $DISPLAY. Take a look with:"
    echo "  DISPLAY=$DISPLAY import -window root shot.png"
fi
ensure_prefix
echo "Starting $program (build/win32/$program.exe)"
status=0
wine "$root/build/win32/$program.exe" || status=$?
echo "$program ended with exit code $status"
exit "$status"
