#!/usr/bin/env bash
# Builds everything: the native core, its tests and the art, then both programs for
# 32-bit Windows. Output: build/win32/Zorvane.exe and build/win32/Quellum.exe.
#
# The native build also makes the X11 programs build/native/zorvane and
# build/native/quellum (and their tests); -DBUILD_LINUX_PROGRAMS=OFF leaves them out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/native" -j"$jobs"

cmake -S "$root" -B "$root/build/win32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DART_DIR="$root/build/native/art" >/dev/null
cmake --build "$root/build/win32" -j"$jobs"
