#!/usr/bin/env bash
# The Debian packages' tests, on the packages scripts/package.sh left in dist/: lintian,
# their Depends and files; then, as root, each is installed with apt-get, started from
# its launcher on a private Xvfb under openbox, and purged, leaving none of its files.
# This installs and removes zorvane and quellum on this machine; without root those cases
# are reported skipped.
#   scripts/test-debs.sh [-k PATTERN]     (PATTERN as python3 -m unittest -k takes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! compgen -G "$root/dist/zorvane_*.deb" >/dev/null || ! compgen -G "$root/dist/quellum_*.deb" >/dev/null; then
    echo "test-debs.sh: no packages in dist/ (scripts/package.sh makes them)" >&2
    exit 1
fi

pid_file=$(mktemp)
end_started() {
    # Whatever the tests started and did not end themselves (the interpreter was killed).
    while read -r pid; do
        kill -CONT -- "-$pid" 2>/dev/null || true
        kill -TERM -- "-$pid" 2>/dev/null || true
    done < "$pid_file"
    rm -f "$pid_file"
}
trap end_started EXIT

# Debian's interpreter: python3-xlib is installed for it.
LINUX_E2E_PIDFILE="$pid_file" /usr/bin/python3 -m unittest discover -s "$root/tests/debs" -p 'test_*.py' -v "$@"
