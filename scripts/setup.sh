#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's packages. Safe to run again:
# apt-get only asks the network when something is missing.
set -euo pipefail

packages=(
  # native build, tests, benchmarks, fuzzing; the locale data the form reader's test needs;
  # the emulator that runs the digit routine on CPUs without AVX-512 or AVX2
  cmake ninja-build g++ googletest libbenchmark-dev clang libclang-rt-14-dev locales qemu-user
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

# The form description reader's test reads names under a single-byte locale in which the bytes
# 0x80-0xFF are letters, as the Qt backend may set from the environment.
if ! locale -a | grep -qx 'tr_TR.iso88599'; then
  echo "Making the locale tr_TR.ISO-8859-9"
  localedef -i tr_TR -f ISO-8859-9 tr_TR.ISO-8859-9
fi
