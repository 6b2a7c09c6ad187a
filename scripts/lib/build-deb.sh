#!/usr/bin/env bash
# Builds the Debian package of the native program from a source tree, in the way every download
# of it is made: scripts/package.sh calls it for this tree, scripts/check/apt.sh for a copy with
# another version. The one place that says how a .deb is made.
#
#   build-deb.sh PRESET [TREE]    PRESET: linux-release (amd64) or aarch64-linux-release (arm64);
#                                 TREE: the source tree, this one by default
# Builds in TREE/build/PRESET and prints the path of the package it made. The caller gives
# SOURCE_DATE_EPOCH where TREE has no git history.
set -euo pipefail
preset="$1"
tree="$(realpath "${2:-$(dirname "$0")/../..}")"
cd "$tree"
rm -f "build/$preset/packages/"*.deb
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" >&2
debs=("build/$preset/packages/"*.deb)
[[ ${#debs[@]} == 1 && -f "${debs[0]}" ]] || { echo "build-deb.sh: $preset made no single .deb" >&2; exit 1; }
echo "$tree/${debs[0]}"
