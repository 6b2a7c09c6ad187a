#!/usr/bin/env bash
# Unpacks a fresh minimal Debian root (debootstrap --variant=minbase) of a release into a folder,
# for a check that must start from a clean system. Runs as root (debootstrap and the files'
# owners need it).
#
#   debian-root.sh SUITE FOLDER     e.g. debian-root.sh bookworm /tmp/root
#
# The root is made once from this machine's Debian mirror (or $DEBIAN_MIRROR) and kept as a
# tarball in build/roots, named by what made it (the suite, the mirror and this script's text), so
# a change to any of them makes a new one; each call unpacks it afresh into FOLDER, which must be
# empty or absent. Delete build/roots to start again from nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
suite="$1"
dest="$2"

mirror_of() {  # mirror_of ARCHIVE: the first source whose address ends in /ARCHIVE
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -oE "(https?|ftp)://[^ ]+/$1/?( |\$)" | tr -d ' ' | sed 's|/$||' | head -1 || true
}
mirror="${DEBIAN_MIRROR:-$(mirror_of debian)}"
mirror="${mirror:-http://deb.debian.org/debian}"
security="$(mirror_of debian-security)"
security="${security:-http://deb.debian.org/debian-security}"

cache=build/roots
key="$(printf '%s\n' "$suite" "$mirror" "$security" | cat - "$0" | sha256sum | cut -c1-16)"
tarball="$cache/$suite-minbase-$key.tar"
mkdir -p "$cache"
exec 8>"$cache/lock"
flock 8
if [[ ! -f "$tarball" ]]; then
    started=$SECONDS
    echo "== making a minimal Debian root ($suite) from $mirror, kept in $tarball"
    work="$(mktemp -d "$cache/making.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    debootstrap --variant=minbase "$suite" "$work/root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log"; echo "debootstrap failed" >&2; exit 1; }
    # As an installed system's sources: the release, its updates and its security updates.
    cat >"$work/root/etc/apt/sources.list" <<SOURCES
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
SOURCES
    # No services start inside a root; no flush to disk after every file dpkg writes, nor the
    # package descriptions' translations, in a root that is thrown away.
    printf '#!/bin/sh\nexit 101\n' >"$work/root/usr/sbin/policy-rc.d"
    chmod 755 "$work/root/usr/sbin/policy-rc.d"
    echo force-unsafe-io >"$work/root/etc/dpkg/dpkg.cfg.d/unsafe-io"
    echo 'Acquire::Languages "none";' >"$work/root/etc/apt/apt.conf.d/90no-translations"
    rm -rf "$work/root/var/cache/apt/archives/"*.deb
    tar -C "$work/root" --numeric-owner -cf "$work/root.tar" .
    rm -f "$cache/$suite-minbase-"*.tar  # the roots that an older script or mirror made
    mv "$work/root.tar" "$tarball"
    echo "   made in $((SECONDS - started)) s"
fi
mkdir -p "$dest"
[[ -z "$(ls -A "$dest")" ]] || { echo "$dest is not empty" >&2; exit 1; }
tar -C "$dest" --numeric-owner -xpf "$tarball"
