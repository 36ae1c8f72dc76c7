#!/usr/bin/env bash
# Builds the programs, then their packages into dist/:
#
#   dist/Zorvane-1.0-setup.exe    dist/Zorvane-1.0-portable.zip
#   dist/Quellum-1.3-setup.exe    dist/Quellum-1.3-portable.zip
#   dist/zorvane_1.0_amd64.deb    dist/quellum_1.3_amd64.deb     (the native programs)
#
#   scripts/package.sh           build them
#   scripts/package.sh --check   build them, then twice more from nothing in two new folders
#                                of other names, and fail unless all three are the same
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
# dist/ also gets SHA256SUMS (for sha256sum -c) and TOOLS, the versions of the tools that
# made the packages. The same commit makes the same bytes: the programs' PE headers carry no link time, the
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

# The packages' hashes (SHA256SUMS, for sha256sum -c) and the tools that made them
# (TOOLS), beside them in $1.
write_hashes_and_tools() {
    local out=$1
    (cd "$out" && sha256sum -- *-setup.exe *-portable.zip *.deb >SHA256SUMS)
    {
        first_line() { "$@" 2>&1 | head -n 1; }
        echo "C++ for Windows: $(first_line i686-w64-mingw32-g++-posix --version)"
        echo "binutils for Windows: $(first_line i686-w64-mingw32-ld --version)"
        echo "C++, native: $(first_line c++ --version)"
        echo "binutils, native: $(first_line ld --version)"
        echo "NSIS: $(first_line makensis -VERSION)"
        echo "zip: Python's zipfile, $(first_line python3 --version)"
        echo "dpkg-deb: $(first_line dpkg-deb --version)"
        echo "CMake: $(first_line cmake --version)"
        echo "zlib for Windows: $(dpkg-query -W -f '${Version}' libz-mingw-w64-dev 2>/dev/null)"
    } >"$out/TOOLS"
}

# Builds the packages from nothing in a copy of the tree at $1 (the files git tracks or
# would, as they are now), into $1/dist: only what the packages need.
packages_from_scratch() {
    local copy=$1
    mkdir -p "$copy"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
        (cd "$root" && xargs -0 cp --parents -t "$copy" --)
    cmake -S "$copy" -B "$copy/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$copy/build/native" -j2 --target art debs >/dev/null
    cmake -S "$copy" -B "$copy/build/win32" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" -DART_DIR="$copy/build/native/art" >/dev/null
    cmake --build "$copy/build/win32" -j2 --target packages >/dev/null
    mkdir -p "$copy/dist"
    cp "$copy/build/win32/packages/"* "$copy/build/native/debs/"*.deb "$copy/dist/"
}

make_packages
write_hashes_and_tools "$dist"
cat "$dist/SHA256SUMS" "$dist/TOOLS"

if [ "$check" = 1 ]; then
    # Twice more from nothing, in two folders of other names and depths than this one:
    # no file time, build folder or earlier build may leave a trace in the bytes.
    work=$(mktemp -d "$root/build/reproduce.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    echo "== Again from nothing, in $work/one/zorvane-quellum and $work/two/b/other"
    packages_from_scratch "$work/one/zorvane-quellum"
    packages_from_scratch "$work/two/b/other"
    same=1
    for copy in "$work/one/zorvane-quellum" "$work/two/b/other"; do
        if ! (cd "$copy/dist" && sha256sum --quiet -c "$dist/SHA256SUMS") >&2; then
            echo "The packages built in $copy differ from those in $dist" >&2
            same=0
        fi
    done
    [ "$same" = 1 ] || exit 1
    echo "== Same bytes from both new folders"
fi
