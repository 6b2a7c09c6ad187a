#!/usr/bin/env bash
# Adds Debian packages of the program to an apt repository and writes its indexes afresh: what
# apt reads to install and upgrade the program, and the AppStream catalogue a software centre
# lists it from before it is installed.
#
#   apt-repo.sh REPOSITORY PACKAGE.deb...
#
# REPOSITORY is made if absent; the packages go into its pool/, beside those it holds. Each
# package lands in the suite of the Debian release its version names (~deb12: bookworm,
# ~deb13: trixie), component main, for its architecture:
#   dists/SUITE/Release                                the index of the suite's files, with hashes
#   dists/SUITE/main/binary-ARCH/Packages(.gz, .xz)    the packages
#   dists/SUITE/main/dep11/Components-ARCH.yml(.gz)    the AppStream catalogue (DEP-11)
#   dists/SUITE/main/dep11/icons-SIZE.tar(.gz)         its icons
#   media/ID/NAME.png, NAME.txt                        screenshots of the component ID, with their
#                                                      captions (put there by scripts/package.sh)
# The catalogue names the screenshots by the address the repository is reached at, CALCPI_APT_URL
# (file:///srv/calcpi-apt by default, where docs/install.md puts it). A user adds it as
# `deb [trusted=yes] file:/srv/calcpi-apt SUITE main`. With
# CALCPI_SIGNING_KEY set to a GnuPG key (its id or fingerprint, in the user's keyring or in
# GNUPGHOME's), each Release is also signed (InRelease, Release.gpg) and the public key written
# beside the repository as calcpi-archive-keyring.gpg, for `deb [signed-by=...]`, and its
# fingerprint, which users check the keyring by, printed. The times in the indexes are
# SOURCE_DATE_EPOCH's (the last commit's) where it is set.
set -euo pipefail
url="${CALCPI_APT_URL:-file:///srv/calcpi-apt}"
repo="$1"
shift
mkdir -p "$repo/pool/main"
for deb in "$@"; do cp "$deb" "$repo/pool/main/"; done
repo="$(realpath "$repo")"
cd "$repo"

screenshots_of() {  # screenshots_of ID: the DEP-11 Screenshots of the component, from media/ID/
    local shot first=true
    for shot in media/"$1"/*.png; do
        [[ -f "$shot" ]] || continue
        [[ "$first" == true ]] && echo "Screenshots:"
        read -r width height < <(identify -format '%w %h\n' "$shot")
        printf -- '- %scaption:\n    C: %s\n  source-image:\n    url: %s\n    width: %s\n    height: %s\n' \
            "$([[ "$first" == true ]] && printf 'default: true\n  ')" "$(cat "${shot%.png}.txt")" \
            "${shot#media/}" "$width" "$height"
        first=false
    done
}

suite_of() {  # suite_of VERSION: the Debian release a package version names
    local release
    release="$(sed -nE 's/.*~(deb[0-9]+)$/\1/p' <<<"$1")"
    case "$release" in
      deb12) echo bookworm ;;
      deb13) echo trixie ;;
      "") echo unstable ;;
      *) echo "$release" ;;
    esac
}

declare -A suites=() arches=()
for deb in pool/main/*.deb; do
    suite="$(suite_of "$(dpkg-deb -f "$deb" Version)")"
    suites[$suite]=1
    arches[$suite]+=" $(dpkg-deb -f "$deb" Architecture)"
done

rm -rf dists
when=()
[[ -n "${SOURCE_DATE_EPOCH:-}" ]] && when=(-o "APT::FTPArchive::Release::Date=$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")")
for suite in "${!suites[@]}"; do
    for arch in $(tr ' ' '\n' <<<"${arches[$suite]}" | sort -u); do
        # This suite's packages of this architecture, as a pool of their own for apt-ftparchive.
        list="$(mktemp)"
        for deb in pool/main/*.deb; do
            [[ "$(suite_of "$(dpkg-deb -f "$deb" Version)")" == "$suite" && "$(dpkg-deb -f "$deb" Architecture)" == "$arch" ]] &&
                echo "$deb" >>"$list"
        done
        binary="dists/$suite/main/binary-$arch"
        mkdir -p "$binary"
        # apt-ftparchive reads a folder; a link farm of the chosen packages, named as in the pool.
        farm="$(mktemp -d)"
        while read -r deb; do mkdir -p "$farm/pool/main"; ln -s "$repo/$deb" "$farm/$deb"; done <"$list"
        (cd "$farm" && apt-ftparchive packages pool) >"$binary/Packages"
        rm -rf "$farm"
        gzip -9nk "$binary/Packages"
        xz -9k "$binary/Packages"

        # The AppStream catalogue of these packages: appstreamcli compose over each one's
        # unpacked tree, under the name apt-fetched catalogues carry (origin-suite-component),
        # converted from the collection XML compose writes to the YAML (DEP-11) apt fetches, each
        # component with the package it comes in (which compose cannot know), for a software
        # centre to install.
        origin="calcpi-$suite-main"
        composed="$(mktemp -d)"
        # Of each package, its latest version alone: a catalogue lists a component once.
        declare -A latest=()
        while read -r deb; do
            name="$(dpkg-deb -f "$deb" Package)"
            if [[ -z "${latest[$name]:-}" ]] ||
                dpkg --compare-versions "$(dpkg-deb -f "$deb" Version)" gt "$(dpkg-deb -f "${latest[$name]}" Version)"; then
                latest[$name]="$deb"
            fi
        done <"$list"
        dep11="dists/$suite/main/dep11"
        mkdir -p "$dep11"
        printf -- '---\nFile: DEP-11\nVersion: %s\nOrigin: %s\nMediaBaseUrl: %s\n' "'0.16'" "$origin" "$url/media" \
            >"$dep11/Components-$arch.yml"
        for name in $(printf '%s\n' "${!latest[@]}" | sort); do
            mkdir -p "$composed/$name"
            dpkg-deb -x "${latest[$name]}" "$composed/$name/tree"
            appstreamcli compose --no-net --no-color --origin="$origin" --result-root="$composed/$name/out" \
                --data-dir="$composed/$name/out/data" --icons-dir="$composed/icons" "$composed/$name/tree" >&2
            xml="$composed/$name/out/data/$origin.xml.gz"
            [[ -f "$xml" ]] || continue  # no metainfo in this package
            zcat "$xml" >"$composed/$name/catalogue.xml"
            appstreamcli convert --no-color "$composed/$name/catalogue.xml" "$composed/$name/catalogue.yml" >&2
            # Its components, without the header, each with its package and its screenshots.
            awk 'NR == 1 && $0 == "---" { header = 1; next } header && $0 == "---" { header = 0 } !header' \
                "$composed/$name/catalogue.yml" >"$composed/$name/components.yml"
            for id in $(sed -n 's/^ID: //p' "$composed/$name/components.yml"); do
                screenshots_of "$id" >"$composed/$name/$id.screenshots"
                sed -i -e "/^ID: $id\$/a Package: $name" -e "/^ID: $id\$/r $composed/$name/$id.screenshots" \
                    "$composed/$name/components.yml"
            done
            cat "$composed/$name/components.yml" >>"$dep11/Components-$arch.yml"
        done
        unset latest
        grep -q "^Package: " "$dep11/Components-$arch.yml" ||
            { echo "apt-repo.sh: appstreamcli compose found no component" >&2; exit 1; }
        # apt fetches an index only when the Release names it uncompressed too, so each is
        # written both ways.
        gzip -9nkf "$dep11/Components-$arch.yml"
        # The icons are the suite's, whatever the architecture: each architecture's compose writes
        # the same files again.
        for icons in "$composed"/icons/*x*; do
            [[ -d "$icons" ]] || continue
            (cd "$icons" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@${SOURCE_DATE_EPOCH:-0}" -cf - -- *) \
                >"$dep11/icons-$(basename "$icons").tar"
            gzip -9nkf "$dep11/icons-$(basename "$icons").tar"
        done
        rm -rf "$composed" "$list"
    done
    apt-ftparchive "${when[@]}" \
        -o APT::FTPArchive::Release::Origin=CalcPI -o APT::FTPArchive::Release::Label=CalcPI \
        -o APT::FTPArchive::Release::Suite="$suite" -o APT::FTPArchive::Release::Codename="$suite" \
        -o APT::FTPArchive::Release::Components=main \
        -o APT::FTPArchive::Release::Architectures="$(tr ' ' '\n' <<<"${arches[$suite]}" | sort -u | xargs)" \
        release "dists/$suite" >"$repo/Release.new"
    mv "$repo/Release.new" "dists/$suite/Release"
    if [[ -n "${CALCPI_SIGNING_KEY:-}" ]]; then
        gpg --batch --yes --local-user "$CALCPI_SIGNING_KEY" --clearsign -o "dists/$suite/InRelease" "dists/$suite/Release"
        gpg --batch --yes --local-user "$CALCPI_SIGNING_KEY" --detach-sign --armor -o "dists/$suite/Release.gpg" "dists/$suite/Release"
    fi
done
if [[ -n "${CALCPI_SIGNING_KEY:-}" ]]; then
    gpg --batch --yes --export "$CALCPI_SIGNING_KEY" >calcpi-archive-keyring.gpg
    echo "apt-repo.sh: signed by the key with the fingerprint" \
        "$(gpg --batch --with-colons --list-keys "$CALCPI_SIGNING_KEY" | awk -F: '$1 == "fpr" { print $10; exit }')" >&2
fi
