#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of its own inside the build tree (never
# the user's home), and returns the program's exit code.
#
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# CALCPI_DPI        screen density the prefix reports (default: the form's design density, its
#                   PixelsPerInch); set to it for the program
# CALCPI_WINE_ROOT  folder that holds the prefixes (default build/windows/wine)
#
# The prefix is made on first use (wineboot, ~15 s) with the fonts the window asks for: Wine's
# own Tahoma, and AR PL UMing standing in for the Song face "宋体".
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
source "$repo/scripts/lib/form.sh"
dpi="${CALCPI_DPI:-$(form_value PixelsPerInch)}"
export CALCPI_DPI="$dpi"  # the density the program runs at, for the window tests to check
root="${CALCPI_WINE_ROOT:-$repo/build/windows/wine}"
export WINEPREFIX="$root/dpi$dpi"
export WINEDEBUG=-all
# No Mono or Gecko prompts, and no menu entries written outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

# The prefix's font folder gets the faces the window names, and Marlett, whose glyphs Wine draws
# the frame's caption buttons with when it draws the frame itself (a virtual desktop): without it
# the close box shows the letter "r". Wine does not find its own fonts (from fonts-wine) by itself
# here.
fonts=(/usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf /usr/share/wine/fonts/marlett.ttf
       /usr/share/fonts/truetype/arphic/uming.ttc)

# Links the fonts a prefix lacks: one made before a font joined the list gets it too.
link_fonts() {
    local font
    for font in "${fonts[@]}"; do
        [[ -e "$WINEPREFIX/drive_c/windows/Fonts/$(basename "$font")" ]] ||
            ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
}

make_prefix() {
    rm -rf "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1
    wineserver -w
    link_fonts
    # regedit wants a UTF-16 file for the Chinese face name.
    local reg="$WINEPREFIX/calcpi.reg"
    printf '%s\r\n' \
        'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
        "\"LogPixels\"=dword:$(printf '%08x' "$dpi")" '' \
        '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
        '"宋体"="AR PL UMing CN"' \
        '"SimSun"="AR PL UMing CN"' '' \
        | iconv -f UTF-8 -t UTF-16 >"$reg"
    wine regedit /S "$reg" >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.calcpi-ready"
}

mkdir -p "$root"
{
    flock 9
    if [[ -f "$WINEPREFIX/.calcpi-ready" ]]; then link_fonts; else make_prefix; fi
} 9>"$root/.lock-dpi$dpi"

exec wine "$@"
