# Sourced by the scripts whose Python tests start process groups (programs, Xvfb, window
# managers, buses): the tests write each group's leader to $LINUX_E2E_PIDFILE, and what a
# killed interpreter left running is ended when the sourcing script exits.
LINUX_E2E_PIDFILE=$(mktemp)
export LINUX_E2E_PIDFILE
end_started_groups() {
    while read -r pid; do
        kill -CONT -- "-$pid" 2>/dev/null || true
        kill -TERM -- "-$pid" 2>/dev/null || true
    done < "$LINUX_E2E_PIDFILE"
    rm -f "$LINUX_E2E_PIDFILE"
}
trap end_started_groups EXIT
