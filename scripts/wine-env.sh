#!/usr/bin/env bash
# Sourced by the run, test, bench and soak scripts: a display and a Wine prefix of the
# project's own, and the clean-up of whatever these started.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

private_xvfb_pid=""

# Starts an Xvfb of our own on a display no one uses (the server picks it) and exports
# DISPLAY. Fails when the server does not come up.
start_private_xvfb() {
    local answer
    answer=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$answer" >/dev/null 2>&1 </dev/null &
    private_xvfb_pid=$!
    export XVFB_PID=$private_xvfb_pid  # its command line does not name the display
    for _ in $(seq 100); do
        [ -s "$answer" ] && break
        if ! kill -0 "$private_xvfb_pid" 2>/dev/null; then
            rm -f "$answer"
            echo "Xvfb did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    local number
    number=$(tr -d '[:space:]' <"$answer")
    rm -f "$answer"
    if [ -z "$number" ]; then
        echo "Xvfb did not say which display it took" >&2
        return 1
    fi
    export DISPLAY=":$number"
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "Xvfb on $DISPLAY does not answer" >&2
        return 1
    fi
}

# Ends the Xvfb that start_private_xvfb started, if any.
stop_private_xvfb() {
    if [ -n "$private_xvfb_pid" ]; then
        kill "$private_xvfb_pid" 2>/dev/null || true
        wait "$private_xvfb_pid" 2>/dev/null || true
        private_xvfb_pid=""
        unset XVFB_PID
    fi
}

# Ends every Wine process and the server of each prefix the project made under build/.
stop_wine_prefixes() {
    local prefix
    for prefix in "$root"/build/wineprefix*; do
        [ -f "$prefix/system.reg" ] || continue
        WINEPREFIX=$prefix timeout 60 wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix timeout 120 wineserver -w 2>/dev/null || true
    done
}

# The faces the window system draws menus, message boxes and dialogs in. A fresh prefix
# links none of them to a CJK face, so Chinese shows as empty boxes there; on Windows the
# system's font linking covers this.
ui_faces=("Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI")

font_links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'

link_cjk_font() {
    local face
    for face in "${ui_faces[@]}"; do
        timeout 120 wine reg add "$font_links" /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f \
            >/dev/null 2>&1 </dev/null
    done
}

# Creates the prefix when it is not there, with the font links above (also added to a
# prefix made before they were).
ensure_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        timeout 600 wineboot -i >/dev/null 2>&1 </dev/null
        link_cjk_font
        timeout 300 wineserver -w
    elif ! timeout 120 wine reg query "$font_links" /v Tahoma 2>/dev/null </dev/null | grep -q wqy-microhei; then
        link_cjk_font
    fi
}

# A persistent server and Wine's own background processes, started with none of the
# caller's pipes: anything that inherited a pipe would keep it open after the test ends.
# Booted as a restart, which starts nothing from the Run key: the tests leave autostart
# entries there, and the programs they name would run beside the tests.
start_wine_session() {
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1 || true  # one may be running already
    timeout 300 wineboot -r </dev/null >/dev/null 2>&1
}

# For the test, soak and benchmark runs: an Xvfb of their own (they move the pointer and
# expect a black root window and Wine's stand-alone tray), or the display that
# TEST_DISPLAY names; a prefix and a Wine session; and, when the run ends, pass or fail,
# none of the processes they started left behind.
start_test_session() {
    export WINEPREFIX=$root/build/wineprefix
    trap 'stop_wine_prefixes; stop_private_xvfb' EXIT
    trap 'exit 130' INT TERM
    if [ -n "${TEST_DISPLAY:-}" ]; then
        export DISPLAY=$TEST_DISPLAY
        if ! xdpyinfo >/dev/null 2>&1; then
            echo "TEST_DISPLAY=$TEST_DISPLAY does not answer" >&2
            return 1
        fi
    else
        start_private_xvfb
    fi
    echo "Display $DISPLAY, Wine prefix $WINEPREFIX"
    ensure_prefix
    start_wine_session
}
