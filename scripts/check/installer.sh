#!/usr/bin/env bash
# Checks the Windows installer as a user runs it, under Wine in a prefix of its own made afresh
# (build/windows/wine-installer, never the user's home), on a virtual screen:
#   msiexec /i ... /qn installs, for this user alone: CalcPI.exe, LICENSE.txt and ReadMe.txt, the
#     bytes the zip holds, in %LOCALAPPDATA%\Programs\CalcPI; the shortcut CalcPI.lnk to it in the
#     user's Start menu; one entry in the installed programs with the name, version, publisher,
#     icon and size;
#   the installed CalcPI.exe shows pi to 12 places;
#   installing the same package again, and then the installer of another build of the same
#     version (another commit), leaves one entry;
#   the entry's uninstall command (msiexec /x, quiet) leaves the prefix's files and registry as
#     they were before the first install;
#   installed into a folder the user names (INSTALLDIR), the same: the files there, and the
#     uninstall command, which names no folder, removes them all.
#
#   installer.sh INSTALLER.msi UNPACKED-ZIP-FOLDER
# Run by scripts/check/packages.sh, after the test build (build/windows) made the driver.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
msi="$(realpath "$1")"
zipped="$(realpath "$2")"
driver="$repo/build/windows/tests/win32/driver.exe"
settings="$repo/build/windows-release/MsiSettings.cmake"
icon_file="$repo/build/windows-release/res/windows/MAINICON.ico"

export CALCPI_WINE_ROOT="$repo/build/windows/wine-installer"
source "$repo/scripts/lib/form.sh"
export WINEPREFIX="$CALCPI_WINE_ROOT/dpi$(form_value PixelsPerInch)"  # as scripts/lib/wine-run.sh names it
rm -rf "$CALCPI_WINE_ROOT"
work="$(mktemp -d)"
trap 'wineserver -w 2>/dev/null || true; rm -rf "$work"' EXIT

source "$repo/scripts/lib/check.sh"
wine_() { bash "$repo/scripts/lib/wine-run.sh" "$@"; }
windows_path() { echo "Z:$(tr / '\\' <<<"$1")"; }
unix_path() { [[ -n "$1" ]] && wine_ winepath -u "$1" | tr -d '\r'; }

# What the prefix holds, to compare before and after: every file and folder of drive C:, and
# every registry key and value (Wine keeps the registry as text; the server writes it out when it
# ends). Times Wine stamps on keys are left out, as are the values Wine itself rewrites at each
# start (its own settings, the device classes). Wine's Windows Installer keeps the containers it
# makes for its own records at the first install (its package cache folders, and the keys above
# each product's registration), empty, after the last removal: those stay out too; anything left
# inside them would still show.
snapshot() {
    wineserver -w
    (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort) |
        grep -vx -e './windows/Installer' -e './users/[^/]*/AppData/Roaming/Microsoft/Installer'
    local containers='\[Software\\\\Microsoft\\\\(Windows\\\\CurrentVersion\\\\)?Installer\\\\(UpgradeCodes|Features|Products|UserData\\\\[^]\\]*\\\\(Components|Products))\]$'

    local hive
    for hive in user system; do
        awk -v hive="$hive" '
            /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print hive, key; next }
            /^#/ || /^$/ { next }
            { print hive, key, $0 }' "$WINEPREFIX/$hive.reg"
    done | grep -v -e 'Software\\\\Wine\\\\' -e '\\\\Session Manager\\\\Environment\]' \
                   -e 'System\\\\CurrentControlSet\\\\Control\\\\Class\\\\' |
        grep -vE "^(user|system) $containers" | LC_ALL=C sort
}

# The installed programs' entries named CalcPI, from both hives (Windows keeps a per-user
# install's entry under the user's, Wine under the machine's): one line per entry, the key.
entries() {
    local hive
    for hive in HKCU HKLM; do
        wine_ reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null | tr -d '\r' |
            awk '/^HKEY_/ { key = $0 } $1 == "DisplayName" && $2 == "REG_SZ" && $3 == "CalcPI" && NF == 3 { print key }'
    done
}
value() {  # value KEY NAME: the value's data as reg shows it
    wine_ reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}
one_entry() {
    local found
    found="$(entries)"
    [[ -n "$found" && "$(wc -l <<<"$found")" == 1 ]] || { echo "entries: ${found:-none}"; return 1; }
}
# Runs an installer command (msiexec and its arguments) under Wine with a verbose log in $work.
# Rarely, a Wine process ends with the C library's loader asserting as it unloads ("Inconsistency
# detected by ld.so: dl-fini.c"), exit code 127, after the install itself went through or before
# it began; the same package installs every other time. So a failure whose log ends with the
# whole run's success ("INSTALL. Return value 1.") counts as the success it was, and any other
# failure says its exit code and the end of the log, where Windows Installer says why, and is
# tried once more after Wine's processes have ended. A package that cannot install fails both
# times.
logged() {
    local try code
    for try in 1 2; do
        local log="$work/msiexec-$((++installer_runs)).log"
        code=0
        wine_ "$@" /l*v "$(windows_path "$log")" || code=$?
        ((code == 0)) && { ((try == 1)) || echo "(it succeeded when tried again)"; return 0; }
        # Wine hands on the low 8 bits of Windows Installer's code: 1603 comes out as 67.
        echo "exit code $code (try $try)"
        if [[ -s "$log" ]] && tr -d '\r' <"$log" | grep -v '^ *$' | tail -n 1 | grep -q ': INSTALL\. Return value 1\.$'; then
            echo "(after the installer had finished: its log ends with the run's success)"
            return 0
        fi
        if [[ -s "$log" ]]; then tail -n 30 "$log" | tr -d '\r' | sed 's/^/    /'; else echo "    no log was written"; fi
        wineserver -w
    done
    return 1
}
installer_runs=0
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }'; }

wine_ cmd /c ver >/dev/null  # makes the prefix, with the fonts the window names
# A folder of the user's own, which a later install chooses to put the program in.
mkdir "$WINEPREFIX/drive_c/Apps"
before="$work/before"
snapshot >"$before"

echo "== $msi"
check "msiexec /i /qn installs it" logged msiexec /i "$(windows_path "$msi")" /qn
local_appdata_windows="$(wine_ cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')"
local_appdata="$(unix_path "$local_appdata_windows")"
appdata="$(unix_path "$(wine_ cmd /c 'echo %APPDATA%' | tr -d '\r')")"
folder="$local_appdata/Programs/CalcPI"
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/CalcPI.lnk"
check "its folder holds CalcPI.exe, LICENSE.txt and ReadMe.txt, as the zip has them" \
    diff -r "$zipped" "$folder"
# The shortcut names its target, its working folder and its icon as Windows paths.
link_text="$({ strings -a "$shortcut"; strings -a -el "$shortcut"; } 2>/dev/null || true)"
installed_exe="$local_appdata_windows\\Programs\\CalcPI\\CalcPI.exe"
check "the Start menu holds the shortcut CalcPI.lnk to the installed CalcPI.exe" \
    grep -qxF "$installed_exe" <<<"$link_text"
icon="$(grep -m1 -o -i 'C:\\.*\.ico$' <<<"$link_text" || true)"
check "the shortcut shows the program's icon" \
    cmp "$icon_file" "$(unix_path "$icon")"
check "the installed programs list one entry CalcPI" one_entry
entry="$(entries | head -1)"
code="$(product_code "$msi")"
check "the entry is this package's product $code" same_text "$code" "${entry##*\\}"
# The version the installed program's own version record carries (from the project's one place).
version="$(python3 "$repo/scripts/lib/pe-version.py" "$zipped/CalcPI.exe")"
check "the entry's version is the program's, $version" same_text "$version" "$(value "$entry" DisplayVersion)"
check "the entry's publisher is The CalcPI developers" same_text "The CalcPI developers" "$(value "$entry" Publisher)"
# The size in KiB, each file rounded up: what the files take.
size=0
for file in "$folder"/*; do size=$((size + ($(stat -c %s "$file") + 1023) / 1024)); done
check "the entry's size is the files' $size KiB" same_text "$size" "$(value "$entry" Size)"
# Windows Installer keeps an installed product's icon under the product's registration, named by
# its product code with each part's hex digits in reverse (pairs of digits in the last two).
squashed="$(sed -E 's/[{}]//g; s/^(.{8})-(.{4})-(.{4})-(.{4})-(.{12})$/\1 \2 \3 \4\5/' <<<"$code" |
    awk '{ for (i = 1; i <= 3; ++i) { r = ""; for (j = length($i); j > 0; --j) r = r substr($i, j, 1); printf "%s", r }
           for (j = 1; j <= length($4); j += 2) printf "%s%s", substr($4, j + 1, 1), substr($4, j, 1); print "" }')"
check "the entry's icon is the program's" \
    cmp "$icon_file" "$(unix_path "$(value "HKCU\\Software\\Microsoft\\Installer\\Products\\$squashed" ProductIcon)")"
# Into a file: a Wine server started by the driver would keep a pipe open after it ends.
wine_ "$driver" "$installed_exe" 12 >"$work/memo" || true
check "the installed CalcPI.exe shows pi to 12 places" \
    cmp "$work/memo" <(printf '  \r\n3.141592653589\r\n')  # the memo: a line of two spaces, then the digits

echo "== installed over itself, then over by another build of the same version"
check "msiexec /i /qn of the same package succeeds" logged msiexec /i "$(windows_path "$msi")" /qn
check "the installed programs still list one entry CalcPI" one_entry
other="$work/CalcPI-other-build.msi"
cmake -D SETTINGS="$settings" -D COMMIT=another-commit -D MSI="$other" -D FILES="$work/other-files" \
    -P "$repo/cmake/MakeMsi.cmake"
other_code="$(product_code "$other")"
check "msiexec /i /qn of another build succeeds" logged msiexec /i "$(windows_path "$other")" /qn
check "the installed programs list one entry CalcPI" one_entry
entry="$(entries | head -1)"
check "the entry is the other build's product $other_code" same_text "$other_code" "${entry##*\\}"
check "its folder still holds the three files" diff -r "$zipped" "$folder"

echo "== removed by the entry's uninstall command"
uninstall="$(value "$entry" UninstallString)"
echo "$uninstall /qn"
# shellcheck disable=SC2086 # the command's words as the entry gives them
check "the uninstall command succeeds" logged $uninstall /qn
after="$work/after"
snapshot >"$after"
check "no file, folder, shortcut or registry key or value is left, and nothing else is gone" \
    diff "$before" "$after"

echo "== installed into a folder of the user's choice, then removed by the entry's uninstall command"
check 'msiexec /i INSTALLDIR=C:\Apps\CalcPI\ /qn installs it' logged msiexec /i "$(windows_path "$msi")" 'INSTALLDIR=C:\Apps\CalcPI\' /qn
check "C:\Apps\CalcPI holds CalcPI.exe, LICENSE.txt and ReadMe.txt" diff -r "$zipped" "$WINEPREFIX/drive_c/Apps/CalcPI"
uninstall="$(value "$(entries | head -1)" UninstallString)"
# shellcheck disable=SC2086 # the command's words as the entry gives them
check "the uninstall command succeeds" logged $uninstall /qn
snapshot >"$after"
check "no file, folder, shortcut or registry key or value is left, and nothing else is gone" \
    diff "$before" "$after"
exit "$failed"
