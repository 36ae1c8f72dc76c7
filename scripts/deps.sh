#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Does nothing when
# everything is already there.
set -euo pipefail

packages=(
    # native build, unit tests, art, benchmarks, fuzzing
    cmake make g++ pkg-config zlib1g-dev libcairo2-dev googletest libgtest-dev
    libbenchmark-dev libpng-dev libspng-dev clang libclang-rt-14-dev
    # cross build for 32-bit Windows
    g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
    # running and testing under Wine on a virtual display
    wine wine32:i386 xvfb x11-utils xdotool imagemagick fonts-wqy-microhei python3 procps
    # setup programs (scripts/package.sh)
    nsis
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
