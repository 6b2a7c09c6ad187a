#!/usr/bin/env bash
# Builds the downloads twice and compares them byte for byte: once here (scripts/package.sh), and
# once more from a copy of this tree in another, deeper folder, with fresh file times, another
# umask and a few minutes later. What ships must agree: the native calcpi and the Debian package,
# for amd64 and for arm64, CalcPI.exe, the installer and the zip (or, should the two folders lie
# on different kinds of file system, the zip's members in another order). Also checks that
# neither build's folder appears in the programs and that CalcPI.exe's header carries no time.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
# The copy has no git: the installer's GUIDs come from this commit.
export CALCPI_COMMIT="${CALCPI_COMMIT:-$(git rev-parse HEAD)}"

echo "== the first build, here: $PWD"
bash scripts/package.sh >/dev/null
date
# The packages by the names this build gave them (the Debian package's version names the
# release it was built on).
deb="$(cd build/packages && echo calcpi_*_amd64.deb)"
arm_deb="$(cd build/packages && echo calcpi_*_arm64.deb)"
zip="$(cd build/packages && echo CalcPI-*-win64.zip)"
msi="$(cd build/packages && echo CalcPI-*-x64.msi)"
[[ -f "build/packages/$deb" && -f "build/packages/$arm_deb" && -f "build/packages/$zip" && -f "build/packages/$msi" ]] ||
    { echo "package.sh made no packages" >&2; exit 1; }
shipped=(linux-release/ui/calcpi "linux-release/packages/$deb"
         windows-release/ui/CalcPI.exe "windows-release/packages/$zip" "windows-release/packages/$msi"
         aarch64-linux-release/ui/calcpi "aarch64-linux-release/packages/$arm_deb")

other="$(mktemp -d /tmp/calcpi-other-build.XXXXXX)"
# Kept when the builds disagree, to look at the difference.
trap '((failed == 0)) && rm -rf "$other" || echo "the second build is kept in $other"' EXIT
failed=1
second="$other/a/longer/path/to/CalcPI"
echo "== the second build, in $second"
mkdir -p "$second"
# The tree as it is, committed or not, without what git ignores (the build folders).
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xmf - -C "$second"
first="$PWD"
(
    cd "$second"
    umask 0002
    for preset in linux-release aarch64-linux-release windows-release; do
        # The arm64 program against the same unpacked arm64 system as the first build's.
        sysroot=()
        [[ "$preset" == aarch64-* ]] && sysroot=(-DCALCPI_ARM64_SYSROOT="$first/build/arm64-sysroot")
        cmake --preset "$preset" "${sysroot[@]}" >/dev/null
        cmake --build --preset "$preset"
    done
) >"$other/build.log" 2>&1 || { tail -40 "$other/build.log"; echo "the second build failed" >&2; exit 1; }
date

# A zip's members: name, mode, size, time and CRC-32 of each, in name order. CPack adds them in
# the order the file system lists the folder, which another kind of file system may change.
members() {
    { zipinfo -l "$1" | awk '$2 == "2.0" { print $NF, $1 }'
      unzip -lv "$1" | awk '$7 ~ /^[0-9a-f]+$/ && length($7) == 8 { print $8, $1, $5, $6, $7 }'; } | sort
}

failed=0
for file in "${shipped[@]}"; do
    first_sum="$(sha256sum <"build/$file" | cut -d' ' -f1)"
    second_sum="$(sha256sum <"$second/build/$file" | cut -d' ' -f1)"
    if [[ "$first_sum" == "$second_sum" ]]; then
        echo "same:      $first_sum  $file"
    elif [[ "$file" == *.zip ]] && diff <(members "build/$file") <(members "$second/build/$file") >/dev/null; then
        echo "same members in another order (the file systems list folders differently): $file"
    else
        echo "DIFFERENT: $first_sum  $file"
        echo "           $second_sum  (second build)"
        failed=1
    fi
done

# The programs as they ship: the built ones, and calcpi as the package holds it (stripped).
unpacked="$other/unpacked"
dpkg-deb -x "build/${shipped[1]}" "$unpacked"
dpkg-deb -x "build/${shipped[6]}" "$unpacked/arm64"
# A folder counts where it stands as a whole path, or the start of one, not inside a longer
# name: a build in /src is not found in ".../winpthreads/src/rwlock.c".
holds_folder() {  # holds_folder FILE FOLDER
    LC_ALL=C grep -qaP "(?<![[:alnum:]._+~/-])\Q$2\E(?![[:alnum:]._+~-])" "$1"
}
for program in "build/${shipped[0]}" "$unpacked/usr/bin/calcpi" "build/${shipped[2]}" \
               "build/${shipped[5]}" "$unpacked/arm64/usr/bin/calcpi"; do
    for folder in "$PWD" "$second"; do
        if holds_folder "$program" "$folder"; then
            echo "FOUND the build folder $folder in $program"
            failed=1
        fi
    done
done
exe="build/${shipped[2]}"
header="$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')"
stamp="$(od -An -tu4 -j$((header + 8)) -N4 "$exe" | tr -d ' ')"
if [[ "$stamp" != 0 ]]; then
    echo "CalcPI.exe's PE header carries the time stamp $stamp"
    failed=1
fi
((failed == 0)) && echo "ok: both builds agree byte for byte, and carry no build folder or PE time stamp"
exit "$failed"
