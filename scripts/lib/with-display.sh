#!/usr/bin/env bash
# Runs a command on a virtual screen of its own: a fresh Xvfb (scripts/lib/screen.sh; 1280 x 1024,
# or the size in CALCPI_SCREEN_SIZE, as 1366x768) on a free display with the icewm window manager,
# so that windows get frames as on a desktop, and a runtime folder of its own (XDG_RUNTIME_DIR: Qt
# warns without one, and the caller's may belong to another screen). Afterwards the Wine servers of the
# build tree's prefixes are let finish before the screen goes away. CALCPI_WINDOW_MANAGER=none
# leaves the screen without a window manager, as Wine then places and frames its windows itself.
#
#   with-display.sh COMMAND [ARGUMENTS...]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"

# mktemp makes it private to the user, as the runtime folder must be.
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR

source "$repo/scripts/lib/screen.sh"
if ! start_xvfb "${CALCPI_SCREEN_SIZE:-1280x1024}"; then
    echo "with-display.sh: Xvfb named no display" >&2
    kill "$xvfb_pid" 2>/dev/null
    exit 1
fi
xvfb=$xvfb_pid
disown "$xvfb"
icewm=""
if [[ "${CALCPI_WINDOW_MANAGER:-icewm}" != none ]]; then
    icewm >/dev/null 2>&1 &
    icewm=$!
    disown
    sleep 1
fi

# Wine's servers end a few seconds after their last program; when stopped early, at once.
wine_wait=30
finish() {
    for prefix in "$repo"/build/windows/wine/dpi*; do
        [[ -d "$prefix" ]] || continue
        if ((wine_wait > 0)) && WINEPREFIX="$prefix" timeout "$wine_wait" wineserver -w 2>/dev/null; then
            continue
        fi
        WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    done
    for pid in $icewm "$xvfb"; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
    rm -rf "$XDG_RUNTIME_DIR"
}
trap finish EXIT

# In the background, so that a signal to this script is acted on at once.
"$@" &
command=$!
trap 'wine_wait=0; kill "$command" 2>/dev/null; exit 143' TERM INT HUP
wait "$command"
