#!/usr/bin/env bash
# Sets up what the tests need, builds every configuration and runs all tests: the portable
# parts natively, the same under AddressSanitizer + UndefinedBehaviorSanitizer, the digit
# routine's fallback paths under an emulator, the digit routine cross-built for 64-bit ARM and
# tested under an emulator, a bounded fuzz run, the native Linux program with its tests
# (offscreen, and on a virtual screen of their own; those that start the program on one CPU
# and two as well) and under the window managers and
# compositors of the common desktops, the same again on Debian 13 in a root of its own, the
# Debian source package built in clean Debian 12 and 13 roots with its autopkgtest, the
# Windows program with its tests under Wine on a virtual screen, and last the downloads: built,
# checked, run unpacked (the arm64 program under an emulator), and built a second time elsewhere
# to compare byte for byte. docs/testing.md says what each stage checks and costs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage runs through `stage NAME WHAT COMMAND...`, which times it; at the end, and also
# when a stage fails, the stages that ran are listed with their wall times.
stage_times=()
stage_failed=""
print_times() {
  ((${#stage_times[@]})) || return 0
  echo "== stage times (wall clock, seconds)"
  printf '%-10s %8s\n' stage seconds
  local row total=0
  for row in "${stage_times[@]}"; do
    printf '%-10s %8s\n' ${row}
    total=$((total + ${row#* }))
  done
  printf '%-10s %8s\n' total "$total"
  [[ -z $stage_failed ]] || echo "stage $stage_failed failed"
}
trap print_times EXIT
stage() {
  local name=$1 about=$2 start=$SECONDS status=0
  shift 2
  echo "== $name: $about"
  "$@" || status=$?
  stage_times+=("$name $((SECONDS - start))")
  if ((status != 0)); then
    stage_failed=$name
    exit "$status"
  fi
}

stage setup "what the tests need, installed" bash scripts/setup.sh

# Each CMake stage is a workflow preset (CMakePresets.json): configure, build and, where it has
# tests, test.
stage portable "the portable parts natively: build and test (the digits at every count)" \
  cmake --workflow --preset portable

stage sanitize "the portable parts under the sanitizers: build and test (the digits at the telling counts)" \
  cmake --workflow --preset sanitize

stage paths "the digit routine on the paths CPUs without AVX-512 or AVX2 pick (under qemu)" \
  bash scripts/check/paths.sh

stage aarch64 "the digit routine for 64-bit ARM (NEON and portable paths), cross-built, tested under qemu-aarch64" \
  cmake --workflow --preset aarch64

fuzz() { cmake --workflow --preset fuzz && bash scripts/check/fuzz.sh "${FUZZ_SECONDS:-60}"; }
stage fuzz "the text-to-integer conversion against its model, the form description reader" fuzz

# calc_tests already ran in the portable build, same compiler and flags.
stage linux "the native program on Qt; its window tests offscreen, its program tests on a virtual screen" \
  cmake --workflow --preset linux

stage cpus "the native program's tests that start it, again on one CPU and on two (linux build)" \
  bash scripts/check/cpus.sh

stage desktops "the native program under kwin_x11, xfwm4, openbox, metacity, kwin_wayland, mutter and sway (linux build)" \
  bash scripts/check/desktops.sh

stage debian13 "the native program built and its Linux tests run in a Debian 13 root (kept in build/debian13)" \
  bash scripts/check/debian13.sh

stage debian "the source package built in clean Debian 12 and 13 roots, its autopkgtest, lintian, hardening" \
  bash scripts/check/debian-source.sh

stage windows "build, and test under Wine on a virtual screen" \
  bash scripts/lib/with-display.sh cmake --workflow --preset windows

packages() {
  bash scripts/package.sh && bash scripts/check/packages.sh && bash scripts/check/apt.sh && bash scripts/check/reproducible.sh
}
stage packages "the Debian packages (amd64, arm64) and the Windows zip, checked, run unpacked, and built again elsewhere to compare; the apt repository installed from and upgraded through in a Debian 12 root" \
  packages
