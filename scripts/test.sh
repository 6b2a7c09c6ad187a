#!/usr/bin/env bash
# Sets up what the tests need, builds every configuration and runs all tests:
# native, native under AddressSanitizer + UndefinedBehaviorSanitizer, the digit routine's
# fallback paths under an emulator, the digit routine cross-built for 64-bit ARM and tested under
# an emulator, a bounded fuzz run, the native Linux program with its tests (offscreen, and on a
# virtual screen of their own), the same again on Debian 13 in a root of its own, the Windows
# program with its tests under Wine on a virtual screen, and last the downloads: built, checked,
# run unpacked (the arm64 program under an emulator), and built a second time elsewhere to
# compare byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

for preset in native sanitize; do
  echo "== $preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "== paths: the digit routine on the paths CPUs without AVX-512 or AVX2 pick (under qemu)"
bash scripts/check/paths.sh

echo "== aarch64: the digit routine for 64-bit ARM (NEON and portable paths), cross-built, tested under qemu-aarch64"
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64
ctest --preset aarch64

echo "== fuzz: the text-to-integer conversion against its model, the form description reader"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
bash scripts/check/fuzz.sh "${FUZZ_SECONDS:-60}"

echo "== linux: the native program on Qt; its window tests offscreen, its program tests on a virtual screen"
cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux  # calc_tests already ran in the native build, same compiler and flags

echo "== debian13: the native program built and its Linux tests run in a Debian 13 root (kept in build/debian13)"
bash scripts/check/debian13.sh

echo "== windows: build, and test under Wine on a virtual screen"
cmake --preset windows >/dev/null
cmake --build --preset windows
bash scripts/lib/with-display.sh ctest --preset windows

echo "== packages: the Debian packages (amd64, arm64) and the Windows zip, checked, run unpacked, and built again elsewhere to compare"
bash scripts/package.sh
bash scripts/check/packages.sh
bash scripts/check/reproducible.sh
