#!/usr/bin/env bash
# Makes the upstream source tarball a Debian source package is built from,
# calcpi_<version>.orig.tar.xz, from a commit of this tree (HEAD unless given) by git archive: the
# tracked files alone (no build tree, no compiled Python, no debian/, which the source package
# carries beside it), under calcpi-VERSION/, with the commit's time on every member, so that two
# runs on one commit give the same bytes. VERSION is the top CMakeLists.txt's project() version.
#
#   orig-tarball.sh OUT_DIR [COMMIT]    prints the tarball's path
set -euo pipefail
out="${1:?usage: orig-tarball.sh OUT_DIR [COMMIT]}"
commit="${2:-HEAD}"
tree="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(git -C "$tree" show "$commit:CMakeLists.txt" |
    sed -nE 's/^project\(CalcPI VERSION ([0-9][0-9.]*)[ )].*/\1/p')"
[[ -n "$version" ]] || { echo "orig-tarball.sh: no version in $commit's CMakeLists.txt" >&2; exit 1; }
mkdir -p "$out"
tarball="$out/calcpi_$version.orig.tar.xz"
# A commit (not a tree) gives git archive the commit's time for every member; xz on one thread
# writes the same stream every time.
git -C "$tree" archive --format=tar --prefix="calcpi-$version/" "$commit^{commit}" -- . \
        ':(exclude)debian' ':(exclude,glob)**/__pycache__/**' ':(exclude,glob)**/*.pyc' |
    xz -6 -T1 -c >"$tarball.new"
mv "$tarball.new" "$tarball"
echo "$tarball"
