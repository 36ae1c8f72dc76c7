#!/usr/bin/env bash
# The long soak of both programs under Wine: 99 creatures, then 30 cycles of Add five and
# Close all through the real menu, at least five minutes a program. Expects a build
# (scripts/build.sh); starts a virtual display when there is none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    start_xvfb "${XVFB_DISPLAY:-:99}"
fi
ensure_prefix
start_wine_session
cd "$root/tests/e2e"
SOAK_START=${SOAK_START:-99} SOAK_CYCLES=${SOAK_CYCLES:-30} SOAK_FLY_SECONDS=${SOAK_FLY_SECONDS:-8} \
    python3 -m unittest test_soak -v
