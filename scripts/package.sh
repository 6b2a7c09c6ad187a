#!/usr/bin/env bash
# Builds the downloads from this tree in their release builds: the Debian packages of the native
# program for amd64 (build/linux-release) and for arm64 (build/aarch64-linux-release, cross-built
# against the arm64 Qt that scripts/lib/arm64-sysroot.sh unpacks once into build/arm64-sysroot), and
# the zip and the installer of the Windows program (build/windows-release). Copies them into
# build/packages with SHA256SUMS beside them, and prints their paths and SHA-256; makes the apt
# repository build/packages/apt of the Debian packages (scripts/lib/apt-repo.sh). The packages
# carry the last commit's time (and the installer GUIDs from the commit), so two runs on one
# commit agree byte for byte (scripts/check/reproducible.sh). With CALCPI_AUTHENTICODE_PFX naming
# a PKCS#12 file (its password in CALCPI_AUTHENTICODE_PASSWORD), CalcPI.exe is signed before the
# zip and the installer take it, and then the installer (scripts/lib/authenticode.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
export CALCPI_COMMIT="${CALCPI_COMMIT:-$(git rev-parse HEAD)}"

out=build/packages
rm -rf "$out"
mkdir -p "$out"
bash scripts/lib/arm64-sysroot.sh
for preset in linux-release aarch64-linux-release; do
    cp "$(bash scripts/lib/build-deb.sh "$preset")" "$out/"
done
preset=windows-release
rm -f "build/$preset/packages/"*.zip "build/$preset/packages/"*.msi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
if [[ -n "${CALCPI_AUTHENTICODE_PFX:-}" ]]; then
    # Signed: the zip and the installer made again around the signed program, which stands in
    # for the built one meanwhile (with its time, so nothing is built again), then the installer
    # signed itself. The build gets its unsigned program back, so that a later run without a
    # certificate makes today's unsigned bytes.
    exe="build/$preset/ui/CalcPI.exe"
    cp -p "$exe" "$exe.unsigned"
    trap 'mv "$exe.unsigned" "$exe"' EXIT
    bash scripts/lib/authenticode.sh "$exe.unsigned" "$exe"
    touch -r "$exe.unsigned" "$exe"
    rm -f "build/$preset/packages/"*.zip "build/$preset/packages/"*.msi
    cmake --build --preset "$preset"
    mv "$exe.unsigned" "$exe"
    trap - EXIT
    msi="$(echo "build/$preset/packages/"*.msi)"
    mv "$msi" "$msi.unsigned"
    bash scripts/lib/authenticode.sh "$msi.unsigned" "$msi"
    rm "$msi.unsigned"
fi
cp "build/$preset/packages/"*.zip "build/$preset/packages/"*.msi "$out/"

(cd "$out" && sha256sum -- * >SHA256SUMS)
# The apt repository of the Debian packages, with their AppStream catalogue and the screenshots it
# shows, the window with 9999 places at the form's design density and at twice it (a
# high-density screen), photographed as scripts/docs/screenshot.sh does; signed with the key
# CALCPI_SIGNING_KEY names, if it names one.
media="$out/apt/media/org.calcpi.CalcPI"
mkdir -p "$media"
source scripts/lib/form.sh
dpi="$(form_value PixelsPerInch)"
while read -r scale size caption; do
    shot="$media/window-$((scale * dpi))dpi.png"
    CALCPI_DPI=$((scale * dpi)) CALCPI_SCREEN_SIZE="$size" bash scripts/docs/screenshot.sh linux "$shot" >/dev/null
    mogrify -strip "$shot"  # no times inside
    echo "$caption" >"${shot%.png}.txt"
done <<SHOTS
1 1280x1024 The window showing pi to 9999 decimal places
2 2560x2048 The same on a high-density screen
SHOTS
bash scripts/lib/apt-repo.sh "$out/apt" "$out"/*.deb
echo
echo "The packages, in $out with their SHA-256 in $out/SHA256SUMS:"
sed "s|  |  $out/|" "$out/SHA256SUMS"
echo "The apt repository of the Debian packages: $out/apt (docs/install.md says how to add it)"
