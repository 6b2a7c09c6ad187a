#!/usr/bin/env bash
# Checks the apt repository scripts/package.sh wrote (build/packages/apt) as a user of a fresh
# Debian 12 system meets it, in a clean Debian 12 root unpacked afresh from the base root the
# source package is built in (scripts/lib/base-root.sh):
#   the repository, in a user's private home folder as a checkout's build leaves it, copied to
#     /srv/calcpi-apt and added (unsigned: `deb [trusted=yes] file:/srv/calcpi-apt bookworm main`)
#     as docs/install.md says: `apt update` says no warning or error;
#   with appstream installed, `apt update` brings its AppStream catalogue, and `appstreamcli get`
#     finds the program before it is installed, as a software centre lists it, with its two
#     screenshots, each at its address in the repository;
#   `apt install calcpi` installs the version the tree names;
#   a second build of this tree with the version raised (its one place, the top CMakeLists.txt,
#     and the Debian changelog where the tree has one), made by the same script as the download
#     (scripts/lib/build-deb.sh), lands in the repository, and `apt upgrade` brings it.
# It mounts and chroots, so it runs as root, through sudo for a user who is not (what it makes then
# belongs to root). The raised tree with its build (kept, so a later run rebuilds only what
# changed) and the root, with the repository's copy, live in build/apt-check.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree="$PWD"
source scripts/lib/check.sh
quietly() { "$@" >/dev/null 2>&1; }

source scripts/lib/root-namespace.sh
if [[ "${1:-}" != --inside-namespace ]]; then
    [[ -f build/packages/apt/dists/bookworm/Release ]] ||
        { echo "no apt repository in build/packages/apt: run scripts/package.sh" >&2; exit 1; }
    rerun_as_root_in_namespace
fi

version="$(sed -nE 's/^project\(CalcPI VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
raised="$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$version")"
work="$tree/build/apt-check"
mkdir -p "$work"
exec 9>"$work/lock"
flock 9
root="$work/root"
# The repository where docs/install.md puts it, in the root: the raised build lands there.
repo="$root/srv/calcpi-apt"
for mounted in $(findmnt -rn -o TARGET | grep "^$root/" | sort -r); do umount -l "$mounted"; done
rm -rf "$work/apt" "$root"

started=$SECONDS
echo "== a fresh Debian 12 root"
source scripts/lib/base-root.sh
tarball="$(base_root bookworm)"
mkdir -p "$root"
tar -C "$root" --numeric-owner -xpf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mkdir -p "$work/archives/partial"
# Debian's packages, once downloaded, are kept for the next run.
mount --bind "$work/archives" "$root/var/cache/apt/archives"
inside() {  # inside COMMAND...: runs in the root with a clean environment, its output in the log
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@" >>"$work/root.log" 2>&1 ||
        { local code=$?; tail -30 "$work/root.log"; return "$code"; }
}
: >"$work/root.log"
# A software centre's AppStream, which has apt fetch the catalogue too.
inside apt-get update
inside apt-get install -y --no-install-recommends appstream
# A user's checkout with its build, in a home as Debian 12's adduser makes one: private to its
# user, mode 0700.
chroot "$root" useradd --create-home calcpi-user
chmod 700 "$root/home/calcpi-user"
mkdir -p "$root/home/calcpi-user/calcpi/build/packages"
cp -a build/packages/apt "$root/home/calcpi-user/calcpi/build/packages/"
chroot "$root" chown -R calcpi-user: /home/calcpi-user/calcpi
# apt update's warnings and errors with the repository added at an address (as root, as sudo runs it)
update_complaints() {
    echo "deb [trusted=yes] file:$1 bookworm main" >"$root/etc/apt/sources.list.d/calcpi.list"
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 apt-get update 2>&1 | grep -E "^(W|E|Err):" || true
}
echo "== the repository added where the build left it, in the home: apt's user _apt cannot read it"
check "apt update says it cannot open the repository's files" \
    grep -q "Permission denied" <<<"$(update_complaints /home/calcpi-user/calcpi/build/packages/apt)"
echo "== the repository added as docs/install.md says, copied to /srv/calcpi-apt"
inside cp -r /home/calcpi-user/calcpi/build/packages/apt /srv/calcpi-apt
check "apt update says no warning or error" same_text "" "$(update_complaints /srv/calcpi-apt)"
echo "   $((SECONDS - started)) s"

refused() { ! inside "$@" >/dev/null; }
installed() { chroot "$root" dpkg-query -W -f='${Version}' calcpi 2>/dev/null || true; }
found() {  # the catalogue's component, as appstreamcli get shows it
    chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 appstreamcli get --details --no-color org.calcpi.CalcPI
}
echo "== the repository, before calcpi is installed"
check "calcpi is not installed yet" same_text "" "$(installed)"
check "appstreamcli get finds org.calcpi.CalcPI from the repository's catalogue" \
    grep -q "^Identifier: org.calcpi.CalcPI" <<<"$(found 2>&1)"
check "the catalogue's component is in the package calcpi" grep -q "^Package: calcpi$" <<<"$(found 2>&1)"
# The screenshots' addresses, as a software centre reads them from the catalogue: files in the
# repository, at /srv/calcpi-apt.
shots="$(chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 appstreamcli dump org.calcpi.CalcPI 2>&1 |
    grep -oP '<image type="source"[^>]*>\K[^<]+' || true)"
check "the catalogue shows two screenshots" same_text 2 "$(grep -c . <<<"$shots")"
for shot in $shots; do
    check "the screenshot $shot is a picture in the repository" \
        bash -c '[[ "$0" == file:///srv/calcpi-apt/media/* ]] && file -b "$1$(sed "s|^file://||" <<<"$0")" | grep -q "^PNG image data"' "$shot" "$root"
done

echo "== apt install calcpi"
check "apt install calcpi succeeds" inside apt-get install -y calcpi
check "the installed version is $version" same_text "$version" "$(installed | sed 's/-[^-]*$//')"
check "its scalable icon is installed" test -s "$root/usr/share/icons/hicolor/scalable/apps/calcpi.svg"

step=$SECONDS
echo "== the tree built again with the version raised to $raised (build/apt-check/tree)"
mkdir -p "$work/tree"
find "$work/tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
# The tree as it is, committed or not, without what git ignores; the files keep their times, so
# the kept build rebuilds only what changed.
git -c safe.directory="$tree" ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$work/tree"
sed -i -E "s/^(project\(CalcPI VERSION )$version/\1$raised/" "$work/tree/CMakeLists.txt"
if [[ -f "$work/tree/debian/changelog" ]]; then
    entry="$(head -1 "$work/tree/debian/changelog" | sed -E "s/\(([0-9]+:)?$version-/(\1$raised-/")"
    { echo "$entry"; echo; echo "  * A raised version, to check the upgrade."; echo
      echo " -- The CalcPI developers <developers@calcpi.example.org>  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"; echo
      cat "$work/tree/debian/changelog"; } >"$work/changelog" && mv "$work/changelog" "$work/tree/debian/changelog"
fi
deb="$(bash scripts/lib/build-deb.sh linux-release "$work/tree" 2>"$work/build.log")" ||
    { tail -30 "$work/build.log"; echo "the raised build failed (log: $work/build.log)" >&2; exit 1; }
echo "   $(basename "$deb") in $((SECONDS - step)) s"
bash scripts/lib/apt-repo.sh "$repo" "$deb" 2>>"$work/build.log"

echo "== apt update, apt upgrade"
check "apt update reads the repository again" inside apt-get update
check "apt upgrade succeeds" inside apt-get upgrade -y
check "the installed version is the raised $raised" same_text "$raised" "$(installed | sed 's/-[^-]*$//')"
check "the catalogue now names release $raised" grep -q "$raised" <<<"$(chroot "$root" appstreamcli dump org.calcpi.CalcPI 2>&1)"
echo "== the repository signed with a key (CALCPI_SIGNING_KEY), read without [trusted=yes]"
# A keyring of its own; the agent gpg starts for it is ended with the check (one left from an
# earlier run would still serve the keyring folder deleted here).
export GNUPGHOME="$work/gnupg"
gpgconf --kill gpg-agent 2>/dev/null || true
trap 'gpgconf --kill gpg-agent 2>/dev/null || true' EXIT
rm -rf "$GNUPGHOME"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "CalcPI check <check@calcpi.example.org>" ed25519 sign never 2>>"$work/build.log" ||
    { tail -5 "$work/build.log"; echo "gpg could not make a key" >&2; exit 1; }
key="$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')"
CALCPI_SIGNING_KEY="$key" bash scripts/lib/apt-repo.sh "$repo" 2>>"$work/build.log"
check "InRelease is signed by the key written beside the repository" \
    quietly gpgv --keyring "$repo/calcpi-archive-keyring.gpg" "$repo/dists/bookworm/InRelease"
echo "deb [signed-by=/srv/calcpi-apt/calcpi-archive-keyring.gpg] file:/srv/calcpi-apt bookworm main" \
    >"$root/etc/apt/sources.list.d/calcpi.list"
check "apt update accepts the signed repository" inside apt-get update --error-on=any
# A Release changed after signing: apt must refuse it.
sed -i 's/^Label: CalcPI$/Label: CalcPI changed/' "$repo/dists/bookworm/InRelease"
check "apt update refuses it when its InRelease was changed after signing" \
    refused apt-get update --error-on=any
echo "   all in $((SECONDS - started)) s"
exit "$failed"
