#!/usr/bin/env bash
# The native program on a Wayland compositor of its own (a headless weston), driven from inside
# (the session driver, LD_PRELOAD): the platform it chooses, its client size at two output scales,
# maximise and minimise requests as the title bar sends them, a calculation and the close box; and
# a maximise request undone the moment the compositor grants it.
# Run on an X screen too (scripts/lib/with-display.sh), to see that X11 comes first when a session
# offers both, and Wayland under sway.
#
#   CheckWayland.sh PROGRAM SESSION_DRIVER FORM_DESCRIPTION FORM_QUERY
set -uo pipefail
program="$1" driver="$2" form="$3" form_query="$4"

source "$(dirname "$0")/DesignSize.sh"
design_size "$form_query" "$form"

runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
stop_weston() {
    [[ -n "$weston_pid" ]] || return 0
    kill "$weston_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$weston_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$weston_pid" 2>/dev/null
    weston_pid=""
}
trap 'stop_weston; rm -rf "$runtime"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# start_weston SCALE: a headless compositor with one 1280x1024 output at SCALE.
start_weston() {
    stop_weston
    XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=calcpi --width=1280 --height=1024 \
        --scale="$1" --idle-time=0 --no-config --log="$runtime/weston-$1.log" &
    weston_pid=$!
    for _ in $(seq 100); do [[ -S "$runtime/calcpi" ]] && return 0; sleep 0.1; done
    fail "weston did not start"; cat "$runtime/weston-$1.log"; return 1
}

# run NAME ENV...: the program under the driver; its report in $report, its exit code in $code.
run() {
    local name="$1"; shift
    report="$(env "$@" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=calcpi LD_PRELOAD="$driver" CALCPI_DRIVE_PLACES=12 \
        timeout 60 "$program" 2>"$runtime/$name.err")"
    code=$?
    echo "--- $name (exit $code)"; echo "$report"; cat "$runtime/$name.err"
    [[ $code == 0 ]] || fail "$name: exit code $code"
    grep -q '^memo 3\.14159265358' <<<"$report" || fail "$name: no digits in the memo"
}
line() { sed -n "s/^$1 //p" <<<"$report"; }

for scale in 1 2; do
    start_weston "$scale" || continue
    # Wayland alone: the program goes there without being asked.
    run "wayland-scale-$scale" -u DISPLAY -u QT_QPA_PLATFORM
    [[ "$(line platform)" == wayland ]] || fail "scale $scale: platform $(line platform), not wayland"
    [[ "$(line shown)" == "$width $height $scale" ]] || fail "scale $scale: shown $(line shown), not $width $height $scale"
    # Maximising is refused: same size, no maximised state (0, Qt::WindowNoState).
    [[ "$(line maximise)" == "$width $height 0" ]] || fail "scale $scale: after maximise $(line maximise)"
    [[ "$(line minimise)" == "$width $height" ]] || fail "scale $scale: after minimise $(line minimise)"
    # Restored before the window has drawn at the maximised size: the compositor may drop that
    # request (weston does), and the program must still get back to its size, never drawing at it
    # while the compositor holds the window maximised (weston ends a client that does).
    run "quick-restore-scale-$scale" -u DISPLAY -u QT_QPA_PLATFORM CALCPI_DRIVE_QUICK_RESTORE=1
    [[ "$(line maximise)" == "$width $height 0" ]] || fail "quick restore, scale $scale: after maximise $(line maximise)"
done

if [[ -n "${DISPLAY:-}" ]]; then
    start_weston 1 || true
    # Both offered: X11 first, but under sway; and Wayland when the user asks for it.
    run both -u QT_QPA_PLATFORM -u SWAYSOCK
    [[ "$(line platform)" == xcb ]] || fail "both offered: platform $(line platform), not xcb"
    # Under sway, which would draw the X11 window enlarged and blurred: Wayland.
    run both-sway -u QT_QPA_PLATFORM SWAYSOCK="$runtime/sway-ipc.sock"
    [[ "$(line platform)" == wayland ]] || fail "both offered under sway: platform $(line platform), not wayland"
    run asked QT_QPA_PLATFORM=wayland
    [[ "$(line platform)" == wayland ]] || fail "QT_QPA_PLATFORM=wayland: platform $(line platform)"
    [[ "$(line maximise)" == "$width $height 0" ]] || fail "QT_QPA_PLATFORM=wayland: after maximise $(line maximise)"
fi
stop_weston
echo "$failures failure(s)"
exit $((failures > 0))
