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
#   scripts/package.sh --sign FILE.pfx
#                                build them signed (Authenticode, osslsigncode): both exes
#                                (the zips carry them signed), the uninstaller and both
#                                setup programs. The password comes from SIGN_PASSWORD, an
#                                optional time-stamping server from SIGN_TIMESTAMP_URL.
#
# DIST_DIR puts the packages elsewhere than dist/. Unsigned is the default, and stays the
# same bytes from run to run.
#
# The same commit makes the same bytes: the programs' PE headers carry no link time, the
# setup programs no file times, and every file in a zip or a .deb the time
# SOURCE_DATE_EPOCH gives, which is the last commit's time unless it is set already.
# Packages are made by the "packages" target of the Windows build
# (installer/CMakeLists.txt) and the "debs" target of the native one
# (installer/debian/CMakeLists.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${DIST_DIR:-$root/dist}
check=0
unset SIGN_PFX
case "${1:-}" in
    --check) check=1 ;;
    --sign)
        if [ -z "${2:-}" ] || [ ! -f "$2" ]; then
            echo "usage: $0 --sign FILE.pfx (the certificate file is missing)" >&2
            exit 2
        fi
        SIGN_PFX=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
        export SIGN_PFX
        command -v osslsigncode >/dev/null || { echo "osslsigncode is missing (scripts/deps.sh installs it)" >&2; exit 1; }
        ;;
    "") ;;
    *) echo "usage: $0 [--check | --sign FILE.pfx]" >&2; exit 2 ;;
esac

if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$epoch
fi

make_packages() {
    "$root/scripts/build.sh"
    # Made afresh each time: the zips' time stamp is not a file CMake could watch, and
    # whether the staged exes are signed is not either.
    rm -rf "$root/build/win32/packages"
    if [ -z "${DIST_DIR:-}" ]; then
        rm -rf "$dist"
    else
        rm -f "$dist"/*-setup.exe "$dist"/*-portable.zip "$dist"/*.deb
    fi
    rm -f "$root"/build/win32/installer/*/*.exe
    cmake --build "$root/build/win32" -j2 --target packages
    cmake --build "$root/build/native" -j2 --target debs
    mkdir -p "$dist"
    cp "$root/build/win32/packages/"* "$root/build/native/debs/"*.deb "$dist/"
}

make_packages
(cd "$dist" && sha256sum -- *)

if [ "$check" = 1 ]; then
    first=$(cd "$dist" && sha256sum -- *)
    echo "== Again, from relinked programs and newly touched inputs"
    rm -f "$root/build/win32/Zorvane.exe" "$root/build/win32/Quellum.exe" \
        "$root/build/native/zorvane" "$root/build/native/quellum"
    sleep 1  # a new second for every file time
    touch "$root/LICENSE" "$root/installer/"* "$root/installer/debian/"* "$root/cmake/products.cmake"
    make_packages >/dev/null
    second=$(cd "$dist" && sha256sum -- *)
    if [ "$first" != "$second" ]; then
        echo "The packages differ from one build to the next:" >&2
        diff <(echo "$first") <(echo "$second") >&2 || true
        exit 1
    fi
    echo "== Same bytes on the second build"
fi
