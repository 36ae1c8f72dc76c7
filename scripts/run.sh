#!/usr/bin/env bash
# Installs what is missing, builds, and starts one program under Wine:
#   scripts/run.sh Zorvane     or     scripts/run.sh Quellum
# With no display, starts a virtual one (:99) and says how to look at it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-Zorvane}
case "$program" in Zorvane|Quellum) ;; *) echo "usage: $0 Zorvane|Quellum" >&2; exit 2 ;; esac

"$root/scripts/deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    start_xvfb :99
    echo "No display: started Xvfb on :99. Take a look with:"
    echo "  DISPLAY=:99 import -window root shot.png"
fi
ensure_prefix
echo "Starting $program (build/win32/$program.exe)"
exec wine "$root/build/win32/$program.exe"
