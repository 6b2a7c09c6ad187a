#!/usr/bin/env bash
# Builds the downloads from this tree in their release builds: the Debian package of the native
# program (build/linux-release) and the zip of the Windows program (build/windows-release).
# Copies both into build/packages with SHA256SUMS beside them, and prints their paths and
# SHA-256. The packages carry the last commit's time, so two runs on one commit agree byte for
# byte (scripts/check-reproducible.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"

out=build/packages
rm -rf "$out"
mkdir -p "$out"
declare -A kind=([linux-release]=deb [windows-release]=zip)
for preset in linux-release windows-release; do
    rm -f "build/$preset/packages/"*."${kind[$preset]}"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    cp "build/$preset/packages/"*."${kind[$preset]}" "$out/"
done

cd "$out"
sha256sum -- * >SHA256SUMS
echo
echo "The packages, in $out with their SHA-256 in $out/SHA256SUMS:"
sed "s|  |  $out/|" SHA256SUMS
