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

source "$root/scripts/started-groups.sh"

# Debian's interpreter: python3-xlib is installed for it.
/usr/bin/python3 -m unittest discover -s "$root/tests/debs" -p 'test_*.py' -v "$@"
