#!/usr/bin/env bash
# Sourced by the run and test scripts: a display and a Wine prefix of the project's own.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

start_xvfb() {
    local display=${1:-:99}
    if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
        Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        for _ in $(seq 50); do
            xdpyinfo -display "$display" >/dev/null 2>&1 && break
            sleep 0.1
        done
    fi
    export DISPLAY=$display
}

ensure_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 </dev/null
        wineserver -w
    fi
}

# A persistent server and Wine's own background processes, started with none of the
# caller's pipes: anything that inherited a pipe would keep it open after the test ends.
start_wine_session() {
    wineserver -p </dev/null >/dev/null 2>&1 || true  # one may be running already
    wineboot </dev/null >/dev/null 2>&1
}

