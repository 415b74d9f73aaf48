#!/usr/bin/env bash
# Installs every Debian package Morvane needs to build, test and run.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
    # build tools
    build-essential cmake ninja-build pkg-config ccache
    # static checks of changed files (scripts/tidy-changed.sh, scripts/format-changed.sh)
    clang-tidy clang-format
    # GUI, settings, D-Bus, tests
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # the artwork is SVG, drawn at the exact pixel sizes the controls need
    qt6-svg-dev
    # translations: lupdate and lrelease, their CMake package, and Qt's own German texts
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    # the encoder engine
    libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev
    libavutil-dev libopencore-amrnb-dev libvo-amrwbenc-dev
    # the player engine
    libmpv-dev
    # preset store
    libtinyxml2-dev
    # file-manager extension
    libnautilus-extension-dev
    # checks of the desktop entry and the AppStream metainfo
    desktop-file-utils appstream
    # tests: unit tests, test media and an independent probe, real windows
    libgtest-dev libgmock-dev ffmpeg xvfb xauth
    # screenshots of real windows under Xvfb, and the keys and clicks that set them up
    scrot xdotool
    # a private session bus for the screen-saver test of the player
    dbus-daemon
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
