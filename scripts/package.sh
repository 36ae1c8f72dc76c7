#!/usr/bin/env bash
# Builds the programs, then their packages into dist/:
#
#   dist/Zorvane-1.0-setup.exe    dist/Zorvane-1.0-portable.zip
#   dist/Quellum-1.3-setup.exe    dist/Quellum-1.3-portable.zip
#   dist/zorvane_1.0_amd64.deb    dist/quellum_1.3_amd64.deb     (the native programs)
#
#   scripts/package.sh           build them
#   scripts/package.sh --check   build them, then again after relinking both programs and
#                                touching every input, and fail unless both are the same
#                                bytes (the step in test.sh)
#
# The same commit makes the same bytes: the programs' PE headers carry no link time, the
# setup programs no file times, and every file in a zip or a .deb the time
# SOURCE_DATE_EPOCH gives, which is the last commit's time unless it is set already.
# Packages are made by the "packages" target of the Windows build
# (installer/CMakeLists.txt) and the "debs" target of the native one
# (installer/debian/CMakeLists.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$epoch
fi

make_packages() {
    "$root/scripts/build.sh"
    # Made afresh each time: the zips' time stamp is not a file CMake could watch.
    rm -rf "$root/build/win32/packages" "$root/dist"
    cmake --build "$root/build/win32" -j2 --target packages
    cmake --build "$root/build/native" -j2 --target debs
    mkdir -p "$root/dist"
    cp "$root/build/win32/packages/"* "$root/build/native/debs/"*.deb "$root/dist/"
}

make_packages
(cd "$root/dist" && sha256sum -- *)

if [ "$check" = 1 ]; then
    first=$(cd "$root/dist" && sha256sum -- *)
    echo "== Again, from relinked programs and newly touched inputs"
    rm -f "$root/build/win32/Zorvane.exe" "$root/build/win32/Quellum.exe" \
        "$root/build/native/zorvane" "$root/build/native/quellum"
    sleep 1  # a new second for every file time
    touch "$root/LICENSE" "$root/installer/"* "$root/installer/debian/"* "$root/cmake/products.cmake"
    make_packages >/dev/null
    second=$(cd "$root/dist" && sha256sum -- *)
    if [ "$first" != "$second" ]; then
        echo "The packages differ from one build to the next:" >&2
        diff <(echo "$first") <(echo "$second") >&2 || true
        exit 1
    fi
    echo "== Same bytes on the second build"
fi
