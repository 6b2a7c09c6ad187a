#!/usr/bin/env bash
# Installs from Debian's packages what a task needs. Safe to run again: apt-get only asks the
# network when something is missing. The installation alone runs as root: for a user who is
# not, through sudo, so that what they build and run stays theirs.
#
#   setup.sh        everything: building, running and testing both programs, and their packages
#   setup.sh run    building and running the native Linux program alone (scripts/run.sh)
#   setup.sh desktops  the window managers and compositors scripts/check/desktops.sh runs the
#                   linux build under (with the linux set)
#   setup.sh linux  building the native Linux program and running its tests (ctest --preset
#                   linux), without the Windows program's cross compiler and Wine: what
#                   scripts/check/debian13.sh installs in its Debian 13 root
set -euo pipefail

# The native Linux program on Qt 6 Widgets and the fonts its window names (Tahoma from
# fonts-wine, a Song face for "宋体"). Configuring the build also wants GoogleTest's sources.
native=(cmake ninja-build g++ googletest qt6-base-dev qt6-base-dev-tools libqt6widgets6 qt6-qpa-plugins
        fonts-wine fonts-arphic-uming)
# A virtual screen with a window manager, for a machine without a display.
screen=(xvfb icewm)
# What the native program's tests drive and read it with: window manager commands, X properties,
# the desktop entry check, the accessibility bus a screen reader reads, a Wayland compositor
# without a screen with Qt's Wayland platform, Qt's translations with the locale data for a
# Chinese interface, the other CJK fonts users have, which the window's captions are drawn
# with in turn (tests/qt/fonts); a settings daemon that changes the density under a running
# program, openbox to frame it there, RandR's client to change the screens, and the window dumps
# the pictures are compared in; a real screen reader, Orca, speaking to speech-dispatcher's silent
# dummy output; the Adwaita styles GNOME users give Qt programs, which the input field is drawn in;
# sway, a compositor that offers fractional scales, with grim to photograph its output.
native_tests=(xdotool wmctrl x11-utils desktop-file-utils dbus at-spi2-core python3-pyatspi weston qt6-wayland
              qt6-translations-l10n locales fonts-noto-cjk fonts-wqy-zenhei xsettingsd openbox x11-xserver-utils
              x11-apps orca speech-dispatcher adwaita-qt6 sway grim)

# The window managers and compositors of the common desktops, for scripts/check/desktops.sh:
# KDE's (on X11 and on Wayland, with its usual window decoration, whose title bar is the frame
# the program centres), Xfce's, openbox, metacity, GNOME's mutter and sway, with XWayland; and
# KDE's kscreen-doctor, with the Qt 5 Wayland platform it runs on, to change an output's scale as
# KDE's display settings do; GNOME's settings daemon, whose gsd-xsettings publishes the density of
# mutter's scale on X11.
desktops=(kwin-x11 kwin-wayland kwin-style-breeze xfwm4 openbox metacity mutter sway xwayland libkf5screen-bin qtwayland5
          gnome-settings-daemon)

case "${1:-all}" in
  run)
    packages=("${native[@]}")
    [[ -n "${DISPLAY:-}" ]] || packages+=("${screen[@]}")
    ;;
  linux)
    packages=("${native[@]}" "${screen[@]}" "${native_tests[@]}")
    ;;
  desktops)
    packages=("${native[@]}" "${screen[@]}" "${native_tests[@]}" "${desktops[@]}")
    ;;
  all)
    packages=(
      "${native[@]}" "${screen[@]}" "${native_tests[@]}" "${desktops[@]}"
      # benchmarks, fuzzing (clang and its run-time libraries, of whichever version the release's
      # clang is); the locale data the form reader's test needs; the emulator that runs the
      # digit routine on CPUs without AVX-512 or AVX2, and on 64-bit ARM with the cross compiler
      # that builds it for there
      libbenchmark-dev clang libclang-rt-dev locales qemu-user g++-aarch64-linux-gnu
      # the Windows program: cross toolchain, Wine, and the tools that photograph the window
      g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 x11-apps imagemagick
      # the packages and their checks: the Debian package's dependencies (dpkg-shlibdeps, file),
      # its lint, the AppStream check, unpacking the zip; the Windows installer (wixl, msibuild
      # and msiinfo, and faketime to build it with the commit's time)
      dpkg-dev file lintian appstream unzip msitools wixl faketime
      # signing the Windows downloads when a certificate is given (osslsigncode), and the
      # throwaway certificate authority their check signs them with (openssl)
      osslsigncode openssl
      # the scalable icon drawn as pixels, to compare with the PNG icons (rsvg-convert)
      librsvg2-bin
      # clean Debian 12 and 13 roots: for building and testing the native program on Debian 13
      # (check/debian13.sh), for building the source package (check/debian-source.sh) and for
      # installing and upgrading from the apt repository (check/apt.sh); the native programs'
      # hardening check (hardening-check)
      debootstrap devscripts
      # the apt repository of the Debian packages: its indexes (apt-ftparchive), its AppStream
      # catalogue (appstreamcli compose), xz for its compressed index; gpg to sign it when asked
      apt-utils appstream-compose xz-utils gpg
    )
    ;;
  *)
    echo "usage: setup.sh [run|linux|desktops]" >&2
    exit 2
    ;;
esac

as_root() {
  if ((EUID == 0)); then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "setup.sh: installing needs root, and there is no sudo: run this script as root once" >&2
    exit 1
  fi
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Locales the tests run under, wherever the layer's and the native program's tests run: the form
# description reader's test reads names under a single-byte locale in which the bytes 0x80-0xFF
# are letters (tr_TR.ISO-8859-9), as the Qt backend may set from the environment; the native
# program's tests run a window under a Chinese interface (zh_CN.UTF-8) and under interfaces
# written right to left (he_IL.UTF-8, ar_EG.UTF-8).
if [[ "${1:-all}" == all || "${1:-all}" == linux ]]; then
  for wanted in tr_TR:ISO-8859-9:tr_TR.iso88599 zh_CN:UTF-8:zh_CN.utf8 he_IL:UTF-8:he_IL.utf8 ar_EG:UTF-8:ar_EG.utf8; do
    IFS=: read -r language charset listed <<<"$wanted"
    if ! locale -a | grep -qx "$listed"; then
      echo "Making the locale $language.$charset"
      as_root localedef -i "$language" -f "$charset" "$language.$charset"
    fi
  done
fi
