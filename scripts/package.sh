#!/usr/bin/env bash
# Builds the downloads from this tree in their release builds: the Debian packages of the native
# program for amd64 (build/linux-release) and for arm64 (build/aarch64-linux-release, cross-built
# against the arm64 Qt that scripts/lib/arm64-sysroot.sh unpacks once into build/arm64-sysroot), and
# the zip and the installer of the Windows program (build/windows-release). Copies them into
# build/packages with SHA256SUMS beside them, and prints their paths and SHA-256. The packages
# carry the last commit's time (and the installer GUIDs from the commit), so two runs on one
# commit agree byte for byte (scripts/check/reproducible.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
export CALCPI_COMMIT="${CALCPI_COMMIT:-$(git rev-parse HEAD)}"

out=build/packages
rm -rf "$out"
mkdir -p "$out"
bash scripts/lib/arm64-sysroot.sh
declare -A kinds=([linux-release]="deb" [aarch64-linux-release]="deb" [windows-release]="zip msi")
for preset in linux-release aarch64-linux-release windows-release; do
    for kind in ${kinds[$preset]}; do rm -f "build/$preset/packages/"*."$kind"; done
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    for kind in ${kinds[$preset]}; do cp "build/$preset/packages/"*."$kind" "$out/"; done
done

cd "$out"
sha256sum -- * >SHA256SUMS
echo
echo "The packages, in $out with their SHA-256 in $out/SHA256SUMS:"
sed "s|  |  $out/|" SHA256SUMS
