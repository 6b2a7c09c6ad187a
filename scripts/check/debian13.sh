#!/usr/bin/env bash
# Builds the native Linux program and runs its Linux tests (ctest --preset linux) in a Debian 13
# root, so that what breaks on the current stable release is seen on a Debian 12 machine too.
# It mounts and chroots, so it runs as root, through sudo for a user who is not (the root and the
# build made in it, in build/debian13, then belong to root).
#
#   debian13.sh               build and test
#   debian13.sh COMMAND...    instead, run COMMAND in the root, in /calcpi (bash for a shell)
#
# The root is made once from the Debian 13 base root of scripts/lib/base-root.sh (debootstrap
# from this machine's Debian mirror, or $DEBIAN_MIRROR, kept as a tarball in build/roots/ that
# scripts/check/debian-source.sh builds the source package in too) and kept in
# build/debian13/root with the build in build/debian13/build, so a second run installs only what
# scripts/setup.sh has since come to list and rebuilds only what changed. Delete build/debian13
# (and build/roots) to start again from nothing.
#
# Inside, the tree is this one, mounted read-only at /calcpi (the build folder over its build/),
# and the packages come from the tree's own scripts/setup.sh (`setup.sh linux`), so the lists
# stay in one place. Every mount lives in a mount namespace of this script's own and goes with
# it, however it ends; the tests also run without a network, beside nothing of this machine's
# (their own /tmp, X displays and buses).
set -euo pipefail
cd "$(dirname "$0")/../.."
tree="$PWD"
cache="$tree/build/debian13"
root="$cache/root"
suite=trixie

source scripts/lib/root-namespace.sh
if [[ "${1:-}" != --inside-namespace ]]; then
    mkdir -p "$cache"
    # One run at a time in this tree: another would make or build in the same root. This shell
    # keeps the lock while the run goes on.
    exec 9>"$cache/lock"
    flock 9
    rerun_as_root_in_namespace "$@"
fi
shift
command=("$@")

source scripts/lib/base-root.sh

# This script's mounts cannot outlive it, but one made by hand under the cache would let the
# deletion of a half-made root below reach through it.
if findmnt -rn -o TARGET | grep -q "^$cache/"; then
    echo "something is mounted under $cache: unmount it first" >&2
    exit 1
fi

started=$SECONDS
if [[ ! -f "$root/etc/calcpi-root-ready" ]]; then
    echo "== making a Debian 13 ($suite) root in $root"
    rm -rf "$root" "$cache/build"
    # The same base root the source package is built in (scripts/lib/base-root.sh): one
    # debootstrap of Debian 13 serves both, and is kept for the next run.
    base="$(base_root "$suite")"
    mkdir -p "$root"
    tar -xf "$base" -C "$root"
    touch "$root/etc/calcpi-root-ready"
    echo "   made in $((SECONDS - started)) s"
else
    echo "== the Debian 13 root in $root, made before"
fi
grep -q "^VERSION_ID=\"13\"" "$root/etc/os-release" || { echo "$root is not Debian 13" >&2; exit 1; }

unmount_all() {  # also goes with the namespace; unmounted here so that a shell kept open sees none
    local target
    for target in /calcpi/build /calcpi; do
        mountpoint -q "$root$target" && umount -l "$root$target"
    done
    unmount_root "$root"
}
trap unmount_all EXIT
mkdir -p "$root/calcpi" "$cache/build"
mount_root "$root"
mount --bind "$tree" "$root/calcpi"
mount -o remount,bind,ro "$root/calcpi"
mount --bind "$cache/build" "$root/calcpi/build"
inside() { in_root "$root" "$@"; }

step=$SECONDS
echo "== installing in the root what the native program's build and tests need (setup.sh linux)"
inside bash /calcpi/scripts/setup.sh linux >"$cache/setup.log" 2>&1 ||
    { tail -30 "$cache/setup.log"; echo "setup.sh linux failed in the root (log: $cache/setup.log)" >&2; exit 1; }
grep '^Installing' "$cache/setup.log" || echo "   (all there already)"
echo "   $((SECONDS - step)) s"

if ((${#command[@]})); then
    inside bash -c 'cd /calcpi && exec "$@"' bash "${command[@]}"
    exit
fi

step=$SECONDS
echo "== building and testing the native program on Debian 13"
# Without a network: the tests need none, and their X displays and buses (abstract sockets) then
# cannot meet this machine's.
inside unshare --net bash -c 'cd /calcpi && cmake --preset linux >/dev/null && cmake --build --preset linux && ctest --preset linux'
echo "   $((SECONDS - step)) s"
echo "ok: the native program builds and passes its Linux tests on Debian 13 ($((SECONDS - started)) s in all)"
