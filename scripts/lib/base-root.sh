# Sourced by the scripts that work in clean Debian roots (scripts/check/debian-source.sh,
# scripts/check/debian13.sh), which run as root in a mount namespace of their own.
#
# base_root SUITE        prints the path of a tarball of a minimal root of SUITE with
#                        build-essential, a user "builder" and apt's lists: build/roots/SUITE-KEY.tar,
#                        KEY the hash of the suite, the mirrors and the recipe that makes it
#                        (make_base_root), made by debootstrap when there is none with that key
#                        (and the stale ones of SUITE deleted)
# mount_root ROOT        mounts /proc, /sys, /dev, a /tmp and /dev/shm of its own in ROOT
# unmount_root ROOT      undoes it (also done by the namespace's end)
# in_root ROOT CMD...    runs CMD in ROOT with a clean environment
# log_to LOG CMD...      runs CMD with its output in LOG, showing the end of LOG if it fails

calcpi_tree="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

mirror_of() {  # mirror_of ARCHIVE: the first source whose address ends in /ARCHIVE
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -oE "(https?|ftp)://[^ ]+/$1/?( |\$)" | tr -d ' ' | sed 's|/$||' | head -1 || true
}
root_mirror="${DEBIAN_MIRROR:-$(mirror_of debian)}"
root_mirror="${root_mirror:-http://deb.debian.org/debian}"
root_security="$(mirror_of debian-security)"
root_security="${root_security:-http://deb.debian.org/debian-security}"

log_to() {
    local log="$1"
    shift
    "$@" >"$log" 2>&1 || { tail -30 "$log" | sed 's/^/   | /'; echo "   (log: $log)"; return 1; }
}

in_root() {
    local root="$1"
    shift
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} "$@"
}

mount_root() {
    local root="$1"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

unmount_root() {
    local root="$1" target
    for target in /tmp /dev/shm /dev/pts /dev /sys /proc; do
        if mountpoint -q "$root$target" 2>/dev/null; then umount -l "$root$target"; fi
    done
    return 0
}

base_root() {
    local suite="$1"
    # What makes the root: the suite, the mirrors, and the recipe below with its package list
    # (the text of make_base_root and of the helpers it calls).
    local key lock
    key="$( { echo "$suite $root_mirror $root_security"; declare -f make_base_root in_root mount_root unmount_root; } |
        sha256sum | cut -c1-16)"
    local dir="$calcpi_tree/build/roots"
    local tarball="$dir/$suite-$key.tar"
    mkdir -p "$dir"
    # One maker at a time (debian13.sh and debian-source.sh may ask at once); the other waits
    # and takes what it made.
    exec {lock}>"$dir/$suite.lock"
    flock "$lock"
    if [[ -f "$tarball" ]]; then
        exec {lock}>&-
        echo "   the $suite base root, kept in $tarball" >&2
        echo "$tarball"
        return
    fi
    local made=$SECONDS root="$dir/$suite-$key.making"
    echo "   making the $suite base root from $root_mirror (kept as $tarball)" >&2
    unmount_root "$root"
    rm -rf "$root"
    make_base_root "$suite" "$root" "$dir" || { exec {lock}>&-; return 1; }
    rm -f "$dir/$suite"-*.tar
    tar -C "$root" -cf "$tarball.new" .
    mv "$tarball.new" "$tarball"
    rm -rf "$root"
    exec {lock}>&-
    echo "   made in $((SECONDS - made)) s" >&2
    echo "$tarball"
}

make_base_root() {  # make_base_root SUITE ROOT LOG_DIR
    local suite="$1" root="$2" dir="$3"
    debootstrap --variant=minbase "$suite" "$root" "$root_mirror" >"$dir/$suite-debootstrap.log" 2>&1 ||
        { tail -20 "$dir/$suite-debootstrap.log" >&2; echo "debootstrap failed (log: $dir/$suite-debootstrap.log)" >&2; return 1; }
    # As an installed system's sources: the release, its updates and its security updates.
    cat >"$root/etc/apt/sources.list" <<SOURCES
deb $root_mirror $suite main
deb-src $root_mirror $suite main
deb $root_mirror $suite-updates main
deb $root_security $suite-security main
SOURCES
    # No services start inside a root; a root that can be made again needs no flush to disk after
    # every file dpkg writes, nor the package descriptions' translations.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/calcpi-unsafe-io"
    echo 'Acquire::Languages "none";' >"$root/etc/apt/apt.conf.d/90calcpi-no-translations"
    mount_root "$root"
    if ! { in_root "$root" apt-get update -q && in_root "$root" apt-get install -y -q --no-install-recommends build-essential &&
           in_root "$root" useradd --create-home builder && in_root "$root" apt-get clean; } >"$dir/$suite-setup.log" 2>&1; then
        unmount_root "$root"
        tail -20 "$dir/$suite-setup.log" >&2
        return 1
    fi
    unmount_root "$root"
    rm -f "$root/etc/resolv.conf"
}
