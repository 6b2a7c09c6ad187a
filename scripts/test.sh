#!/usr/bin/env bash
# Sets up what the tests need, builds every configuration and runs all tests: the portable
# parts natively, the same under AddressSanitizer + UndefinedBehaviorSanitizer, the digit
# routine's fallback paths under an emulator, the digit routine cross-built for 64-bit ARM and
# tested under an emulator, a bounded fuzz run, the native Linux program with its tests
# (offscreen, and on a virtual screen of their own) and under the window managers and
# compositors of the common desktops, the same again on Debian 13 in a root of its own, the
# Debian source package built in clean Debian 12 and 13 roots with its autopkgtest, the
# Windows program with its tests under Wine on a virtual screen, and last the downloads: built,
# checked, run unpacked (the arm64 program under an emulator), and built a second time elsewhere
# to compare byte for byte. docs/testing.md says what each stage checks and costs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Each CMake stage is a workflow preset (CMakePresets.json): configure, build and, where it has
# tests, test.
echo "== portable: the portable parts natively: build and test"
cmake --workflow --preset portable

echo "== sanitize: the portable parts under the sanitizers: build and test"
cmake --workflow --preset sanitize

echo "== paths: the digit routine on the paths CPUs without AVX-512 or AVX2 pick (under qemu)"
bash scripts/check/paths.sh

echo "== aarch64: the digit routine for 64-bit ARM (NEON and portable paths), cross-built, tested under qemu-aarch64"
cmake --workflow --preset aarch64

echo "== fuzz: the text-to-integer conversion against its model, the form description reader"
cmake --workflow --preset fuzz
bash scripts/check/fuzz.sh "${FUZZ_SECONDS:-60}"

echo "== linux: the native program on Qt; its window tests offscreen, its program tests on a virtual screen"
cmake --workflow --preset linux  # calc_tests already ran in the portable build, same compiler and flags

echo "== desktops: the native program under kwin_x11, xfwm4, openbox, metacity, kwin_wayland, mutter and sway (linux build)"
bash scripts/check/desktops.sh

echo "== debian13: the native program built and its Linux tests run in a Debian 13 root (kept in build/debian13)"
bash scripts/check/debian13.sh

echo "== debian: the source package built in clean Debian 12 and 13 roots, its autopkgtest, lintian, hardening"
bash scripts/check/debian-source.sh

echo "== windows: build, and test under Wine on a virtual screen"
bash scripts/lib/with-display.sh cmake --workflow --preset windows

echo "== packages: the Debian packages (amd64, arm64) and the Windows zip, checked, run unpacked, and built again elsewhere to compare; the apt repository installed from and upgraded through in a Debian 12 root"
bash scripts/package.sh
bash scripts/check/packages.sh
bash scripts/check/apt.sh
bash scripts/check/reproducible.sh
