#!/usr/bin/env bash
# The native program as a Wayland client of a compositor that offers an output's fractional scale
# (sway headless, wp_fractional_scale_v1): at 1.25 and at 1.5 the window is drawn at that scale, in
# a buffer of its logical size times the scale, not in one of twice the size shrunk by the
# compositor. For each scale:
#   - the program started at 1 and the output's scale changed to it while it runs (swaymsg, as
#     sway's display settings do), then a fresh start at it;
#   - each: its ratio, the buffer its backing store paints in and the last one it attaches
#     (WAYLAND_DEBUG: wl_shm_pool.create_buffer, and the viewport's destination, its logical size);
#   - the window's picture on the compositor's output (grim) the same for both, within
#     anti-aliasing; 12 places computed and exit code 0.
# Where the compositor or Qt cannot do it (a sway whose registry has no wp_fractional_scale_manager_v1,
# Qt before 6.5: Debian 12), it says so and is skipped (exit code 77).
#
#   CheckFractionalScale.sh PROGRAM SESSION_DRIVER FORM_DESCRIPTION FORM_QUERY QT_VERSION
set -uo pipefail
program="$1" driver="$2" form="$3" form_query="$4" qt_version="$5"
here="$(cd "$(dirname "$0")" && pwd)"

skip() { echo "SKIPPED: $*"; exit 77; }
command -v sway >/dev/null && command -v grim >/dev/null || skip "no sway or grim"
newer() { [[ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | head -1)" == "$2" ]]; }  # newer A B: A >= B
newer "$qt_version" 6.5 || skip "Qt $qt_version takes no fractional scale on Wayland"

source "$(dirname "$0")/DesignSize.sh"
design_size "$form_query" "$form"

work="$(mktemp -d)"
chmod 755 "$work"
mkdir -m 777 "$work/pictures"  # grim writes there as the compositor's user
# sway refuses root: as root, it and its clients run as nobody.
as_user=()
((EUID != 0)) || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
runtime="$work/runtime"
mkdir -m 700 "$runtime"
((EUID != 0)) || chown 65534:65534 "$runtime"
sway_pid="" program_pid=""
stop() {
    local pid
    for pid in $program_pid $sway_pid; do
        kill "$pid" 2>/dev/null
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    sway_pid="" program_pid=""
}
trap 'stop; rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
user() { "${as_user[@]}" env XDG_RUNTIME_DIR="$runtime" "$@"; }

# start_sway: sway headless with one 2560x1600 output at a scale of 1; its socket in $wayland.
start_sway() {
    rm -f "$runtime/session"
    cat >"$runtime/config" <<'EOF'
output HEADLESS-1 resolution 2560x1600 scale 1
xwayland disable
default_border none
default_floating_border none
exec sh -c 'echo "$WAYLAND_DISPLAY $SWAYSOCK" >"$XDG_RUNTIME_DIR/session.new" && mv "$XDG_RUNTIME_DIR/session.new" "$XDG_RUNTIME_DIR/session"'
EOF
    "${as_user[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway -c "$runtime/config" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    for _ in $(seq 100); do [[ -s "$runtime/session" ]] && break; sleep 0.1; done
    read -r wayland swaysock <"$runtime/session" 2>/dev/null || { fail "sway did not start"; tail -5 "$work/sway.log"; return 1; }
}
scale_to() { user swaymsg -s "$swaysock" -q output HEADLESS-1 scale "$1"; }

# run NAME SCALE [ENV...]: the program under the driver, held once shown; WAYLAND_DEBUG's
# record in $work/NAME.wayland. When it is held, its window's picture goes to $work/pictures/NAME.ppm.
# (A start that changes the scale first: CALCPI_DRIVE_RESCALE=1 in ENV, the change made once
# the window shows.)
run() {
    local name="$1" scale="$2" out="$work/$1.out"
    shift 2
    rm -f "$work/release"
    "${as_user[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=1 LD_PRELOAD="$driver" CALCPI_DRIVE_PLACES=12 CALCPI_DRIVE_HOLD="$work/release" "$@" "$program" \
        >"$out" 2>"$work/$name.wayland" &
    program_pid=$!
    if [[ " $* " == *" CALCPI_DRIVE_RESCALE=1 "* ]]; then
        for _ in $(seq 300); do grep -q '^buffer' "$out" && break; sleep 0.1; done
        scale_to "$scale"
    fi
    for _ in $(seq 400); do grep -q '^hold' "$out" && break; sleep 0.1; done
    if grep -q '^hold' "$out"; then
        # Where sway puts the window's content, in its logical pixels: grim draws it at the scale.
        # At a place that is a whole number of the output's pixels at either scale: elsewhere the
        # compositor would resample the window itself, in halves of a pixel.
        local where
        user swaymsg -s "$swaysock" -q "[pid=$program_pid] move absolute position 200 200"
        sleep 0.5
        where="$(user swaymsg -s "$swaysock" -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]):
        r, w = node["rect"], node["window_rect"]
        print("%d,%d %dx%d" % (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]))
    for child in node.get("nodes", []) + node.get("floating_nodes", []): walk(child)
walk(json.load(sys.stdin))' "$program_pid")"
        [[ -n "$where" ]] && user WAYLAND_DISPLAY="$wayland" grim -t ppm -g "$where" "$work/pictures/$name.ppm" || fail "$name: no picture of the window ($where)"
    else
        fail "$name: the window never showed"
    fi
    touch "$work/release"
    local waited
    for ((waited = 0; waited < 600; waited++)); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$program_pid" 2>/dev/null
    wait "$program_pid"
    local code=$?
    program_pid=""
    [[ $code == 0 ]] || fail "$name: exit code $code"
    grep -q '^memo 3\.141592653589$' "$out" || fail "$name: the memo is not pi to 12 places"
    # The window as it was last: its ratio and its backing store; the last buffer it attached and
    # the size it asked the compositor to show it at.
    shown="$(sed -n 's/^shown //p' "$out" | tail -1)" buffer="$(sed -n 's/^buffer //p' "$out" | tail -1)"
    attached="$(sed -n 's/.*create_buffer(new id wl_buffer[#@][0-9]*, 0, \([0-9]*\), \([0-9]*\),.*/\1 \2/p' "$work/$name.wayland" | tail -1)"
    destination="$(sed -n 's/.*set_destination(\([0-9]*\), \([0-9]*\)).*/\1 \2/p' "$work/$name.wayland" | tail -1)"
    echo "$name: shown $shown; buffer $buffer; attached $attached; viewport $destination"
}

for scale in 1.25 1.5; do
    start_sway || continue
    run "live-$scale" "$scale" CALCPI_DRIVE_RESCALE=1
    grep -q '"wp_fractional_scale_manager_v1"' "$work/live-$scale.wayland" || skip "$(sway --version) offers no fractional scale"
    live_report="$shown|$buffer|$attached|$destination"
    run "fresh-$scale" "$scale"
    stop
    # Logical size times the scale, rounded half up, as the output's pixels are.
    expected="$(awk -v w="$width" -v h="$height" -v s="$scale" 'BEGIN { printf "%d %d", int(w * s + 0.5), int(h * s + 0.5) }')"
    [[ "$shown" == "$width $height $scale" ]] || fail "fresh start at $scale: shown $shown, not $width $height $scale"
    [[ "$buffer" == "$expected" && "$attached" == "$expected" ]] ||
        fail "fresh start at $scale: painted in $buffer, attached $attached, not $expected"
    [[ "$destination" == "$width $height" ]] || fail "fresh start at $scale: shown by the compositor at $destination, not $width $height"
    [[ "$live_report" == "$shown|$buffer|$attached|$destination" ]] ||
        fail "changed to $scale while running: ${live_report//|/; }, a fresh start ${shown}; $buffer; $attached; $destination"
    if [[ -s "$work/pictures/live-$scale.ppm" && -s "$work/pictures/fresh-$scale.ppm" ]]; then
        # The compositor's picture of the window is as large as the buffer, drawn pixel for pixel
        # (grim rounds a size of half a pixel down).
        read -r picture_width picture_height <<<"$(head -c 32 "$work/pictures/fresh-$scale.ppm" | sed -n 2p)"
        read -r buffer_width buffer_height <<<"$expected"
        ((picture_width - buffer_width <= 0 && picture_width - buffer_width >= -1 &&
          picture_height - buffer_height <= 0 && picture_height - buffer_height >= -1)) ||
            fail "scale $scale: the picture of the window is ${picture_width}x$picture_height, not $expected"
        differing="$(python3 "$here/xwd_difference.py" "$work/pictures/live-$scale.ppm" "$work/pictures/fresh-$scale.ppm")"
        echo "scale $scale: the pictures, changed and fresh, differ in $differing pixels"
        # The text cursor of the focused field may blink in one of them: a few dozen pixels.
        [[ "$differing" =~ ^[0-9]+$ ]] && ((differing <= 300)) ||
            fail "scale $scale: the window changed to it while running differs from a fresh start: $differing"
    fi
done
echo "$failures failure(s)"
exit $((failures > 0))
