#!/usr/bin/env bash
# The long soak of both programs under Wine: 99 creatures, then 30 cycles of Add five and
# Close all through the real menu, at least five minutes a program. Expects a build
# (scripts/build.sh). Runs on an Xvfb of its own (or TEST_DISPLAY, as scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
start_test_session
cd "$root/tests/e2e"
SOAK_START=${SOAK_START:-99} SOAK_CYCLES=${SOAK_CYCLES:-30} SOAK_FLY_SECONDS=${SOAK_FLY_SECONDS:-8} \
    python3 -m unittest test_soak -v
