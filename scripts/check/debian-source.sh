#!/usr/bin/env bash
# Builds the Debian source package as a distribution's build daemon would, in clean roots of
# Debian 12 (bookworm) and Debian 13 (trixie) that hold only build-essential and the
# Build-Depends, and checks what comes out:
#   dpkg-buildpackage -us -uc, as a user who is not root, makes the .dsc, the .deb and its -dbgsym;
#   the autopkgtest (debian/tests) passes with autopkgtest's null runner in the root, on the
#     package just built;
#   lintian --pedantic -I, that release's own, names no tag beyond those explained below;
#   hardening-check says yes to every line for the packaged calcpi.
# It mounts and chroots, so it runs as root, through sudo for a user who is not.
#
#   debian-source.sh [SUITE...]    bookworm and trixie unless named
#
# The sources are the orig tarball of HEAD (scripts/lib/orig-tarball.sh) with this tree's debian/.
# The Debian 13 package is the ~deb13 one: a changelog entry is added in the root before building,
# as a backport adds its own, with that release's Policy version in Standards-Version, so the
# tree's debian/ stays the Debian 12 one.
# Results land in build/debian-source/SUITE/. Each base root (debootstrap --variant=minbase with
# build-essential) is kept as a tarball in build/roots/, named by the hash of what made it (suite,
# mirror, this script and scripts/lib/base-root.sh), and unpacked afresh for every build; a
# change of any of these makes it again from nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree="$PWD"
out="$tree/build/debian-source"

source scripts/lib/root-namespace.sh
if [[ "${1:-}" != --inside-namespace ]]; then
    mkdir -p "$out"
    exec 9>"$out/lock"
    flock 9
    # The sources, made as the tree's owner (git refuses a tree another user owns).
    rm -rf "$out/src"
    orig="$(bash scripts/lib/orig-tarball.sh "$out/src")"
    rerun_as_root_in_namespace "$orig" "$@"
fi
shift
orig="$1"
shift
suites=("$@")
((${#suites[@]})) || suites=(bookworm trixie)
source scripts/lib/check.sh
source scripts/lib/base-root.sh

# The tags lintian may name, and why each stays:
#   debian-watch-file-is-missing: the program has no release page to watch; its releases are
#     this repository's commits.
#   upstream-metadata-missing-bug-tracking, upstream-metadata-missing-repository: there is no
#     public bug tracker nor repository host to name yet.
explained='debian-watch-file-is-missing|upstream-metadata-missing-bug-tracking|upstream-metadata-missing-repository'

# Debian 13's Policy version (Debian 12's, 4.6.2, is the one debian/control names).
trixie_standards=4.7.2

version="$(basename "$orig" .orig.tar.xz)"
version="${version#calcpi_}"
for suite in "${suites[@]}"; do
    case "$suite" in
      bookworm) release=12 ;;
      trixie) release=13 ;;
      *) echo "unknown suite $suite" >&2; exit 2 ;;
    esac
    started=$SECONDS
    echo "== the source package in a clean Debian $release ($suite) root"
    base="$(base_root "$suite")"
    work="$out/$suite"
    root="$work/root"
    unmount_root "$root"
    rm -rf "$work"
    mkdir -p "$root"
    tar -xf "$base" -C "$root"
    mount_root "$root"
    trap 'unmount_root "$root"' EXIT

    # The sources as dpkg-source wants them: the orig tarball beside its unpacked tree.
    mkdir -p "$root/build"
    cp "$orig" "$root/build/"
    tar -xf "$orig" -C "$root/build"
    src="/build/calcpi-$version"
    cp -r "$tree/debian" "$root$src/"
    if [[ "$suite" != bookworm ]]; then
        # The Debian 13 build's own version and entry, above the tree's Debian 12 one.
        previous="$(sed -nE '1s/^calcpi \(([^)]*)\).*/\1/p' "$root$src/debian/changelog")"
        { printf 'calcpi (%s) %s; urgency=medium\n\n  * Rebuilt for Debian %s (%s).\n\n -- %s  %s\n\n' \
              "${previous%~deb*}~deb$release" "$suite" "$release" "$suite" \
              "The CalcPI developers <developers@calcpi.example.org>" \
              "$(date -u -R -d "@$SOURCE_DATE_EPOCH")"
          cat "$root$src/debian/changelog"; } >"$root$src/debian/changelog.new"
        mv "$root$src/debian/changelog.new" "$root$src/debian/changelog"
        # The Policy version the release's packages follow, as its lintian expects.
        sed -i "s/^Standards-Version: .*/Standards-Version: $trixie_standards/" "$root$src/debian/control"
    fi
    chroot "$root" chown -R builder: /build

    # Debian 12 builds with the build's own tests (dh_auto_test); Debian 13 builds as a package
    # builder who skips them does (DEB_BUILD_OPTIONS=nocheck and the nocheck profile), without
    # GoogleTest in the root: the program's tests run on Debian 13 in the debian13 stage.
    if [[ "$suite" == bookworm ]]; then
        profile=()
        options=""
    else
        profile=(-P nocheck)
        options=nocheck
    fi
    step=$SECONDS
    in_root "$root" apt-get update -q >"$work/build-dep.log" 2>&1
    check "apt-get build-dep${options:+ -P $options} installs the Build-Depends" \
        log_to "$work/build-dep.log" in_root "$root" apt-get build-dep -y -q "${profile[@]}" "$src"
    echo "   installed in $((SECONDS - step)) s"
    if [[ -n "$options" ]]; then
        check "GoogleTest is not in the root" bash -c '! chroot "$0" dpkg-query -W googletest >/dev/null 2>&1' "$root"
    fi
    # The sources as a used checkout holds them: a build folder configured in build/, as run.sh
    # leaves one, which dpkg-source must leave out of the source package (debian/source/options).
    check "a build folder is configured in the sources' build/linux" \
        log_to "$work/used-checkout.log" in_root "$root" runuser -u builder -- \
        cmake -S "$src" -B "$src/build/linux" -G Ninja -DCALCPI_QT=ON -DBUILD_TESTING=OFF
    step=$SECONDS
    check "dpkg-buildpackage -us -uc${options:+ --build-profiles=$options} builds it as a user who is not root${options:+ (DEB_BUILD_OPTIONS=$options)}" \
        log_to "$work/build.log" in_root "$root" runuser -u builder -- \
        env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="$options" bash -c "cd $src && dpkg-buildpackage -us -uc ${options:+--build-profiles=$options}"
    if ! compgen -G "$root/build/calcpi_*.deb" >/dev/null; then
        unmount_root "$root"
        trap - EXIT
        continue
    fi
    if [[ -z "$options" ]]; then
        check "the build ran its own tests (calc_tests, forms_tests, form_query)" \
            grep -qE "100% tests passed, 0 tests failed out of 3" "$work/build.log"
    fi
    echo "   built in $((SECONDS - step)) s"
    # dpkg-buildpackage, given no SOURCE_DATE_EPOCH, takes the time of the changelog's latest
    # entry, as anyone's plain `dpkg-buildpackage -us -uc` does: the package's files carry it.
    stamp="$(in_root "$root" dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)"
    newest="$(dpkg-deb --fsys-tarfile "$(echo "$root"/build/calcpi_*_amd64.deb)" |
        tar -tv --full-time --utc | awk '{ print $4 " " $5 }' | sort | tail -1)"
    check "the package's newest file carries the changelog's time, $(date -u -d "@$stamp" '+%F %T')" \
        same_text "$(date -u -d "@$stamp" '+%F %T')" "$newest"
    cp "$orig" "$root"/build/*.{dsc,debian.tar.xz,deb,buildinfo,changes} "$work/" 2>/dev/null || true
    deb="$(echo "$work"/calcpi_*_amd64.deb)"
    check "it made the .dsc, the .deb and the -dbgsym .deb for ~deb$release" \
        test -f "$work/calcpi_${version}-1~deb${release}.dsc" -a -f "$deb" \
             -a -f "$(echo "$work"/calcpi-dbgsym_*_amd64.deb)" -a "$deb" = "$work/calcpi_${version}-1~deb${release}_amd64.deb"

    # The packaged program: every line of hardening-check (this machine's) says yes.
    unpacked="$work/unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    # hardening-check's every line; control-flow protection by the code where the release's C
    # start files leave the program unmarked (scripts/lib/hardened.sh).
    hardened=(bash scripts/lib/hardened.sh amd64 "$unpacked/usr/bin/calcpi")
    check "hardening-check: the packaged calcpi has every hardening feature" \
        log_to "$work/hardening.log" "${hardened[@]}"
    sed 's/^/   /' "$work/hardening.log"

    # The release's own lintian and autopkgtest, installed once the build is done.
    check "lintian and autopkgtest install in the root" \
        log_to "$work/tools.log" in_root "$root" apt-get install -y -q --no-install-recommends lintian autopkgtest
    in_root "$root" runuser -u builder -- lintian --pedantic -I --tag-display-limit 0 \
        /build/calcpi_"$version"-1~deb"$release"_amd64.changes >"$work/lintian.log" 2>&1 || true
    sed 's/^/   /' "$work/lintian.log"
    check "lintian --pedantic -I names only the explained tags" \
        bash -c '! grep -vE "^[A-Z]: [^ ]+( [^ ]+)?: ($1)( |\$)" "$0" | grep -E "^[EWIPX]: "' "$work/lintian.log" "$explained"

    # The test needs its dependencies from the archive; they are installed first, so that the
    # test itself runs without a network, where its virtual screen cannot meet this machine's.
    test_deps="$(sed -n '/^Depends:/,/^Restrictions:/{/^Restrictions:/d;s/^Depends://;p}' "$tree/debian/tests/control" |
        tr ',' ' ' | xargs -n1 | grep -vx calcpi | xargs)"
    check "the autopkgtest's dependencies install" \
        log_to "$work/test-deps.log" in_root "$root" apt-get install -y -q --no-install-recommends $test_deps "/build/$(basename "$deb")"
    check "the autopkgtest passes (null runner, in the root)" \
        log_to "$work/autopkgtest.log" in_root "$root" unshare --net autopkgtest \
        "/build/$(basename "$deb")" "$src" -- null
    grep -E '^[a-z0-9-]+ +(PASS|FAIL|SKIP)' "$work/autopkgtest.log" | sed 's/^/   /' || true

    # The results are out; the root (a few GB) goes.
    unmount_root "$root"
    trap - EXIT
    rm -rf "$root" "$unpacked"
    echo "   Debian $release: $((SECONDS - started)) s"
done
exit "$failed"
