#!/usr/bin/env bash
# Makes the 64-bit ARM Debian system the arm64 program is built against and run in under
# qemu-aarch64: Debian's arm64 Qt 6 with what it needs, down to the C library, unpacked into a
# folder. The packages come from the mirrors this machine's apt uses, through an apt state of
# the folder's own: nothing on the machine changes (no foreign architecture added, nothing
# installed). Made once: run again, it does nothing when the folder was made in full for the
# same list of packages (its stamp is written last).
#
#   arm64-sysroot.sh [FOLDER]    (build/arm64-sysroot by default)
#
# Besides the files, FOLDER/var/lib/dpkg holds the packages' lists and their shlibs and symbols
# files, so that dpkg-shlibdeps (with DPKG_ADMINDIR=FOLDER/var/lib/dpkg, DEB_HOST_ARCH=arm64 and
# -lFOLDER/usr/lib/aarch64-linux-gnu) names the arm64 packages the program needs. The folder
# stays where it was made.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$(realpath -m "${1:-build/arm64-sysroot}")"

# Qt's headers, libraries and CMake files; its X11 platform for a virtual screen; the C and C++
# libraries and headers the cross compiler builds against.
packages=(qt6-base-dev qt6-qpa-plugins libc6-dev libstdc++-12-dev)

stamp="$root/var/lib/calcpi-sysroot"
if [[ -f "$stamp" && "$(cat "$stamp")" == "${packages[*]}" ]]; then
    exit 0
fi
echo "Making the arm64 system in $root: ${packages[*]} and what they need"
rm -rf "$root"
apt_dir="$root.apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir"/{lists/partial,archives/partial,sources.list.d,preferences.d} "$root/var/lib/dpkg/info"
printf '%s\n' arm64 >"$root/var/lib/dpkg/arch"  # the database's packages are arm64's
echo 1 >"$root/var/lib/dpkg/info/format"  # the files of Multi-Arch: same packages named with their architecture
touch "$apt_dir/status"
# The machine's sources (they name no architecture for Debian's own mirrors; those that name
# another are left out by apt itself).
[[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$apt_dir/sources.list" || touch "$apt_dir/sources.list"
for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] && cp "$file" "$apt_dir/sources.list.d/"
done
apt=(apt-get -q -o APT::Architecture=arm64 -o APT::Architectures=arm64
     -o Dir::State="$apt_dir" -o Dir::State::status="$apt_dir/status" -o Dir::State::lists="$apt_dir/lists"
     -o Dir::Cache="$apt_dir" -o Dir::Cache::archives="$apt_dir/archives"
     -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
     -o Dir::Etc::preferencesparts="$apt_dir/preferences.d" -o Debug::NoLocking=1
     -o APT::Install-Recommends=0 -o APT::Sandbox::User="$(id -un)")
"${apt[@]}" update >/dev/null
"${apt[@]}" install --download-only -y "${packages[@]}" >/dev/null

# Each package unpacked; its file list and its shlibs and symbols files where dpkg keeps them.
for deb in "$apt_dir"/archives/*.deb; do
    name="$(dpkg-deb -f "$deb" Package)"
    # dpkg names a package's files by package and architecture when copies of several
    # architectures may be installed together (Multi-Arch: same), by package alone otherwise.
    [[ "$(dpkg-deb -f "$deb" Multi-Arch)" == same ]] && name+=":arm64"
    dpkg-deb -x "$deb" "$root"
    control="$(mktemp -d)"
    dpkg-deb -e "$deb" "$control"
    for part in shlibs symbols; do
        [[ -f "$control/$part" ]] && cp "$control/$part" "$root/var/lib/dpkg/info/$name.$part"
    done
    rm -rf "$control"
    # The files by their paths in this folder, so that dpkg-query --search names the package of a
    # library that dpkg-shlibdeps found here.
    dpkg-deb -c "$deb" | awk '{ sub(/^[^.]*\./, ""); sub(/ -> .*/, ""); print }' | sed "s|/\$||; s|^|$root|" \
        >"$root/var/lib/dpkg/info/$name.list"
    dpkg-deb -f "$deb" Package Version Architecture Multi-Arch Maintainer Description | sed '1a Status: install ok installed' \
        >>"$root/var/lib/dpkg/status"
    echo >>"$root/var/lib/dpkg/status"
done
# Links given as absolute paths point into the machine's own system: made relative, they stay
# inside the folder (the compiler and qemu follow them there).
find "$root" -type l -lname '/*' | while read -r link; do
    target="$(readlink "$link")"
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
done
rm -rf "$apt_dir"
echo "${packages[*]}" >"$stamp"
echo "Made the arm64 system in $root"
