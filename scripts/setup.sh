#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's packages. Safe to run again:
# apt-get only asks the network when something is missing.
set -euo pipefail

packages=(
  # native build, tests, benchmarks, fuzzing
  cmake ninja-build g++ googletest libbenchmark-dev clang libclang-rt-14-dev
  # the Windows program: cross toolchain, Wine, a virtual screen with a window manager, the
  # fonts the window names (Tahoma from fonts-wine, a Song face for "宋体"), and the tools
  # that drive and photograph the window
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb icewm
  fonts-wine fonts-arphic-uming xdotool x11-apps imagemagick
  # the native Linux program on Qt 6 Widgets (the same fonts and virtual screen), and what its
  # tests drive and read it with: window manager commands, X properties, the desktop entry check
  qt6-base-dev qt6-base-dev-tools libqt6widgets6 qt6-qpa-plugins wmctrl x11-utils desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
