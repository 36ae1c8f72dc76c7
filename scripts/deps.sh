#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Does nothing when
# everything is already there (then it needs no root either).
set -euo pipefail

packages=(
    # native build, unit tests, art, benchmarks, fuzzing
    cmake make g++ pkg-config zlib1g-dev libcairo2-dev googletest libgtest-dev
    libbenchmark-dev libpng-dev libspng-dev clang libclang-rt-14-dev
    # cross build for 32-bit Windows
    g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
    # running and testing under Wine on a virtual display; the fonts are ones Wine only
    # recommends: without them its stand-in for "MS Sans Serif" is a wider face
    wine wine32:i386 fonts-liberation fonts-wine fonts-wqy-microhei
    xvfb x11-utils xdotool imagemagick python3 procps

    # --- native Linux (X11) programs, their tests and benchmark ---
    # build: Xlib with the SHAPE (Xext), XFIXES and RANDR extensions
    libx11-dev libxext-dev libxfixes-dev libxrandr-dev
    # the X session manager's protocol (libSM over ICE), which log-out speaks
    libsm-dev
    # end-to-end tests: a real window manager, a compositor, Python's X client
    openbox xcompmgr python3-xlib
    # benchmark: the peer measured beside ours
    xpenguins
    # setup programs (scripts/package.sh); signed releases (--sign) and their test
    nsis osslsigncode openssl

    # --- Linux desktop parts: settings file and autostart, tray icon and menu, settings window ---
    # build: GTK 3 (and with it GLib, GIO and GDBus); the SVG loader GTK only recommends,
    # without which the theme's check marks are missing
    libgtk-3-dev librsvg2-common
    # tests: a private session bus, GDBus from Python for the test's status-notifier
    # watcher and gdbus to call an item, a real XEmbed system tray (trayer: Debian 12 has no
    # stalonetray), the desktop-entry checker
    dbus-daemon libglib2.0-bin python3-gi gir1.2-glib-2.0 trayer desktop-file-utils

    # --- Debian packages of the native programs (scripts/package.sh) and their test ---
    # CPack's DEB generator finds the programs' libraries with file and dpkg-shlibdeps;
    # lintian checks the packages, appstreamcli their software-centre metainfo
    dpkg-dev file lintian appstream
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
if ! apt-get update -qq --error-on=any; then
    echo "deps.sh: the package index could not be read (apt-get update failed; its errors are above)" >&2
    exit 1
fi
if ! apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "deps.sh: apt-get install failed (its errors are above)" >&2
    exit 1
fi
