#!/usr/bin/env bash
# Checks the downloads that scripts/package.sh put in build/packages, as a user gets them:
#   each download carries the version of the top CMakeLists.txt (the package's version, its manual
#     page and metainfo, CalcPI.exe's version record, the installer's product version);
#   the Debian package: lintian finds no error; its version is not the source package's (another
#     build, another version) and it depends on what debian/control names by hand; unpacked, its AppStream metainfo and desktop entry
#     are valid, apt would install it, its calcpi is hardened (hardening-check) and opens its
#     window (offscreen) and shows pi to 12 places;
#   the arm64 Debian package: lintian finds no error, it is for arm64 and depends on the packages
#     the amd64 one does, and, unpacked, its calcpi is hardened (read with readelf: BTI and
#     pointer authentication marked, bound at start, read-only relocations, PIE) and, run under
#     qemu-aarch64 in the arm64 system it
#     was built against (build/arm64-sysroot), shows pi to 12 places offscreen and to 9999 places
#     in its window on a virtual screen, digit for digit as Python's integers give them;
#   the Windows zip: it holds the program, the licence and the read-me, and, unpacked, its
#     CalcPI.exe shows pi to 12 places under Wine on a virtual screen;
#   the Windows installer: its CalcPI.exe with the file version of the program's version record,
#     its Upgrade rows removing no newer version; installed, run, installed over and removed under
#     Wine in a prefix of its own, also from a folder of the user's choice (scripts/check/installer.sh);
#   the Windows program and installer, unsigned as downloaded, signed as scripts/package.sh signs
#     them (scripts/lib/authenticode.sh) with a certificate from a throwaway authority: osslsigncode
#     verify -CAfile accepts them and refuses a copy with a byte changed.
# The programs carry no test code: drivers from the test builds type "12", press "确定" and print
# the memo (tests/tools/qt/PackageDriver.cpp preloaded into calcpi, tests/tools/win32/PackageDriver.cpp starting CalcPI.exe).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh
packages=build/packages
deb="$(echo "$packages"/calcpi_*_amd64.deb)"
arm_deb="$(echo "$packages"/calcpi_*_arm64.deb)"
zip="$(echo "$packages"/CalcPI-*-win64.zip)"
msi="$(echo "$packages"/CalcPI-*-x64.msi)"
[[ -f "$deb" && -f "$arm_deb" && -f "$zip" && -f "$msi" ]] || { echo "no packages in $packages: run scripts/package.sh" >&2; exit 1; }

cmake --preset linux >/dev/null
cmake --build --preset linux --target calcpi_driver
cmake --preset aarch64-linux-release >/dev/null
cmake --build --preset aarch64-linux-release --target calcpi_driver
cmake --preset windows >/dev/null
# The Windows driver finds the window's controls by the design in the test build's CalcPI.exe.
cmake --build --preset windows --target driver CalcPI

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
source scripts/lib/check.sh
quietly() { "$@" >/dev/null; }

# The version, from its one place; each download carries it.
version="$(sed -nE 's/^project\(CalcPI VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"

echo "== $deb"
check "lintian reports no error" lintian --fail-on error --display-level '>=warning' "$deb"
root="$unpacked/deb"
dpkg-deb -x "$deb" "$root"
check "its version is $version's, for a Debian release (~debNN)" grep -qE "^$version-[0-9]+~deb[0-9]+\$" <<<"$(dpkg-deb -f "$deb" Version)"
# The source package (debian/) builds revision 1 of the version: the download, another build, is
# revision 0, so a name and version is one set of bytes whichever route made it.
source_version="$(dpkg-parsechangelog -l debian/changelog -SVersion)"
check "its version is not the source package's, $source_version" \
    test "$(dpkg-deb -f "$deb" Version | sed 's/~.*//')" != "${source_version%%~*}"
# What debian/control names by hand beside the libraries (${shlibs:Depends}, ${misc:Depends}),
# one alternative group a line: the download depends on the same.
by_hand() {
    sed -n '/^Package: calcpi$/,/^$/p' debian/control | grep -v '^#' |
        awk '/^[^ ]/ { field = $1 } field == "Depends:" { sub(/^Depends:/, ""); print }' |
        tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v -e '^$' -e '^\${' | sort
}
check "it depends on what debian/control names beside the libraries, and no other package by hand" \
    same_output "$(by_hand)"$'\n' bash -c 'dpkg-deb -f "$0" Depends | tr "," "\n" | sed "s/^ *//" | grep -v "^lib" | sort' "$deb"
check "its manual page is of version $version" grep -q "\"CalcPI $version\"" <<<"$(zcat "$root/usr/share/man/man1/calcpi.1.gz")"
check "its metainfo's latest release is $version" grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml
# The releases, as dpkg-parsechangelog reads debian/changelog: each upstream version once, newest
# first.
upstream_versions() { dpkg-parsechangelog -l debian/changelog --all -SVersion | sed -E 's/^[0-9]+://; s/-[^-]*$//' | uniq; }
check "its metainfo's releases are the upstream versions of debian/changelog" \
    same_output "$(upstream_versions)"$'\n' bash -c 'grep -oP "<release version=\"\K[^\"]+" "$0"/usr/share/metainfo/*.metainfo.xml' "$root"
check "appstreamcli validate --no-net passes the metainfo" appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
check "appstreamcli validate-tree --no-net finds the metainfo's desktop entry and icon" appstreamcli validate-tree --no-net "$root"
check "desktop-file-validate passes the entry" desktop-file-validate "$root/usr/share/applications/org.calcpi.CalcPI.desktop"
# The scalable icon and the PNGs are drawn from the same shapes and colours: rasterised at 256
# pixels, the SVG is the 256-pixel PNG but for the edges' antialiasing (a mirrored PNG is 24%
# off).
icons="$root/usr/share/icons/hicolor"
rsvg-convert -w 256 -h 256 "$icons/scalable/apps/calcpi.svg" -o "$unpacked/scalable-256.png"
# compare ends with 1 when the pictures differ at all; it writes the difference to standard error.
compare -metric RMSE "$unpacked/scalable-256.png" "$icons/256x256/apps/calcpi.png" null: 2>"$unpacked/rmse" || true
off="$(sed -E 's/.*\((.*)\)/\1/' "$unpacked/rmse")"
check "its scalable icon, rasterised, is its 256-pixel icon to within 1% (RMSE $off)" \
    awk -v off="$off" 'BEGIN { exit !(off != "" && off < 0.01) }'
check "apt would install it with its dependencies" quietly apt-get install --simulate "$(realpath "$deb")"
check "hardening-check: its calcpi has every hardening feature" \
    bash scripts/lib/hardened.sh amd64 "$root/usr/bin/calcpi"
# The memo's text for 12 places: a line of two spaces, then the digits.
check "its calcpi shows pi to 12 places offscreen" same_output $'  \n3.141592653589\n' \
    env LD_PRELOAD="$PWD/build/linux/tests/qt/libcalcpi_driver.so" CALCPI_DRIVE_PLACES=12 QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/calcpi"

echo "== $arm_deb"
check "lintian reports no error" lintian --fail-on error --display-level '>=warning' "$arm_deb"
check "it is for arm64" same_output $'arm64\n' dpkg-deb -f "$arm_deb" Architecture
# Each package the amd64 one depends on, by name (the versions come from each architecture's
# symbols files).
names() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/ *(.*//; s/^ *//' | sort; }
check "it depends on the packages the amd64 one does" same_output "$(names "$deb")"$'\n' names "$arm_deb"
arm_root="$unpacked/arm64"
dpkg-deb -x "$arm_deb" "$arm_root"
check "readelf: its calcpi has every hardening feature" bash scripts/lib/hardened.sh arm64 "$arm_root/usr/bin/calcpi"
sysroot="$PWD/build/arm64-sysroot"
# An arm64 program run in the arm64 system, with the driver preloaded; -E sets the program's
# environment (qemu's own stays the machine's).
arm64=(qemu-aarch64 -L "$sysroot" -E QT_PLUGIN_PATH="$sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins"
       -E LD_PRELOAD="$PWD/build/aarch64-linux-release/tests/qt/libcalcpi_driver.so")
check "its calcpi shows pi to 12 places offscreen under qemu-aarch64" same_output $'  \n3.141592653589\n' \
    "${arm64[@]}" -E CALCPI_DRIVE_PLACES=12 -E QT_QPA_PLATFORM=offscreen "$arm_root/usr/bin/calcpi"
# Pi to 9999 places, computed another way than the program does.
pi_9999="$(python3 scripts/lib/machin-pi.py 9999)"
check "its calcpi shows pi to 9999 places in its window on a virtual screen under qemu-aarch64" \
    same_output $'  \n'"$pi_9999"$'\n' \
    bash scripts/lib/with-display.sh "${arm64[@]}" -E CALCPI_DRIVE_PLACES=9999 -E QT_QPA_PLATFORM=xcb "$arm_root/usr/bin/calcpi"

echo "== $zip"
folder="$(basename "$zip" .zip)"
printf -v contents '%s\n' "$folder/CalcPI.exe" "$folder/LICENSE.txt" "$folder/ReadMe.txt"
check "it holds CalcPI.exe, LICENSE.txt and ReadMe.txt in $folder/" same_output "$contents" \
    bash -c 'zipinfo -1 "$0" | sort' "$zip"
unzip -q "$zip" -d "$unpacked/zip"
check "its CalcPI.exe's version record is $version" same_output "$version"$'\n' \
    python3 scripts/lib/pe-version.py "$unpacked/zip/$folder/CalcPI.exe"
check "the installer's product version is $version" same_output "$version"$'\n' \
    bash -c 'msiinfo export "$0" Property | tr -d "\r" | sed -n "s/^ProductVersion\t//p"' "$msi"
table() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4; }
check "the installer's CalcPI.exe has the file version of its version record" \
    same_text "$(python3 scripts/lib/pe-version.py --file "$unpacked/zip/$folder/CalcPI.exe")" \
    "$(table File | awk -F'\t' '$1 == "CalcPI.exe" { print $5 }')"
# An Upgrade row that removes what it finds (without "only detect", attribute 2) has a maximum,
# this version or below: a newer version installed is never removed.
bounded_upgrades() {
    local max
    for max in $(table Upgrade | awk -F'\t' 'int($5 / 2) % 2 == 0 { print ($3 == "" ? "none" : $3) }'); do
        [[ "$max" != none ]] && dpkg --compare-versions "$max" le "$version" || { echo "a row removes up to $max"; return 1; }
    done
}
check "the installer's Upgrade rows that remove reach no version above $version" bounded_upgrades
exe="Z:$(tr / '\\' <<<"$unpacked/zip/$folder/CalcPI.exe")"
check "its CalcPI.exe shows pi to 12 places under Wine" same_output $'  \r\n3.141592653589\r\n' \
    bash scripts/lib/with-display.sh bash scripts/lib/wine-run.sh build/windows/tests/win32/driver.exe "$exe" 12

echo "== the Windows downloads signed as scripts/package.sh signs them, with a throwaway certificate"
# A certificate authority and a code-signing certificate it issued, in a PKCS#12 file with a
# password, as a release manager has them; made a day back, so that they are valid at the
# commit's time the signatures carry (SOURCE_DATE_EPOCH, as package.sh gives it).
keys="$unpacked/authenticode"
mkdir -m 700 "$keys"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
export CALCPI_AUTHENTICODE_PFX="$keys/signer.p12"
CALCPI_AUTHENTICODE_PASSWORD="$(openssl rand -hex 16)"
export CALCPI_AUTHENTICODE_PASSWORD
back_dated() { faketime '1 day ago' openssl "$@" 2>/dev/null; }
back_dated req -x509 -newkey rsa:3072 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" -days 30 \
    -subj "/CN=CalcPI check CA" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign
back_dated req -newkey rsa:3072 -nodes -keyout "$keys/signer.key" -out "$keys/signer.csr" -subj "/CN=CalcPI check signer"
back_dated x509 -req -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial -days 30 \
    -extfile <(printf 'keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n') -out "$keys/signer.pem"
openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -certfile "$keys/ca.pem" \
    -passout env:CALCPI_AUTHENTICODE_PASSWORD -out "$CALCPI_AUTHENTICODE_PFX"
verified() { osslsigncode verify -CAfile "$keys/ca.pem" -in "$1" >"$keys/verify.log" 2>&1 || { tail -5 "$keys/verify.log"; return 1; }; }
refused() { ! osslsigncode verify -CAfile "$keys/ca.pem" -in "$1" >/dev/null 2>&1; }
# tampered FILE TEXT: a copy of FILE with the first occurrence of TEXT changed (its first letter
# swapped for another)
tampered() {
    local at
    at="$(grep -obUaF -m1 "$2" "$1" | head -1 | cut -d: -f1)"
    cp "$1" "$1.tampered"
    printf 'X' | dd of="$1.tampered" bs=1 seek="$at" conv=notrunc status=none
    echo "$1.tampered"
}
# Each download, and a text in what its signature covers: the program's DOS stub, the installer's
# string pool.
while IFS=: read -r file text; do
    name="$(basename "$file")"
    signed="$keys/$name"
    check "$name is unsigned as downloaded" refused "$file"
    check "authenticode.sh signs $name" bash scripts/lib/authenticode.sh "$file" "$signed"
    check "osslsigncode verify -CAfile accepts the signed $name" verified "$signed"
    check "osslsigncode verify refuses the signed $name with \"$text\" changed" refused "$(tampered "$signed" "$text")"
done <<CASES
$unpacked/zip/$folder/CalcPI.exe:This program cannot be run
$msi:The CalcPI developers
CASES
unset CALCPI_AUTHENTICODE_PFX CALCPI_AUTHENTICODE_PASSWORD

check "the installer installs, runs and removes cleanly under Wine (scripts/check/installer.sh)" \
    bash scripts/lib/with-display.sh bash scripts/check/installer.sh "$msi" "$unpacked/zip/$folder"

exit "$failed"
