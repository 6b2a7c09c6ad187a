#!/usr/bin/env bash
# The screen's density changed while the program runs, as a desktop's settings daemon changes it
# (XSETTINGS Xft/DPI, here from xsettingsd; GNOME's and Xfce's daemons publish the same setting):
# the window lays itself out again exactly as a fresh start at the new density does. Each case
# runs on an X screen of its own (Xvfb, 2560x1600, with icewm), all at once:
#   - fresh starts at 144 and at 192 dpi, the pictures and places to match;
#   - starts at 96 dpi changed to 144 and to 192 one second after the window appears (while the
#     program still watches for the window manager's frame) and fifteen seconds after, the late
#     ones with 50 places computed before the change, to be kept.
# After the change each must show the same picture as the fresh start (within anti-aliasing), with
# its frame where the fresh one is, and take clicks at the new places: 7 places typed into the
# field and computed by a click on 确定, the same picture again, and 退出 ending it with code 0.
#
#   CheckLiveDensity.sh PROGRAM FORM_DESCRIPTION FORM_QUERY
set -uo pipefail
program="$1" form="$2" form_query="$3"
here="$(cd "$(dirname "$0")" && pwd)"

work="$(mktemp -d)"
chmod 700 "$work"
trap 'kill $(cat "$work"/*/*.pid 2>/dev/null) 2>/dev/null; rm -rf "$work"' EXIT

design() { "$form_query" "$form" value "$@"; }
design_dpi="$(design PixelsPerInch)"

# The centre of a control in the window's pixels at a density: Qt scales by whole ratios of 96
# (the program asks it to round down), the form the rest.
centre() {  # CONTROL DPI
    local ratio=$(($2 / 96)) logical=$(($2 / ($2 / 96)))
    local left top width height
    left=$(design "$1" Left) top=$(design "$1" Top) width=$(design "$1" Width) height=$(design "$1" Height)
    echo "$((ratio * ((left + width / 2) * logical + design_dpi / 2) / design_dpi))" \
         "$((ratio * ((top + height / 2) * logical + design_dpi / 2) / design_dpi))"
}

# settings DPI: the XSETTINGS the daemon publishes; the text cursor does not blink, so that two
# pictures of a focused field can be the same.
settings() { printf 'Xft/DPI %d\nNet/CursorBlink 0\n' "$(($1 * 1024))"; }

# The window's client area on the screen: x y width height.
geometry() {
    xdotool getwindowgeometry "$1" 2>/dev/null |
        sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p; s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' | tr '\n' ' '
}

# Waits until the window has kept its place and size for a second (at most 15 s).
settle() {
    local last="" now steady=0
    for _ in $(seq 75); do
        sleep 0.2
        now="$(geometry "$1")"
        if [[ "$now" == "$last" ]]; then ((++steady >= 5)) && return 0; else steady=0; fi
        last="$now"
    done
}

# picture WINDOW FILE: the window's client area, with the pointer away from it.
picture() {
    xdotool mousemove 0 0
    sleep 0.7
    xwd -silent -id "$1" >"$2"
}

# compute WINDOW DPI PLACES: the places typed into the field and 确定 clicked, at the density's places.
compute() {
    local at
    at="$(centre NEdit "$2")"
    xdotool mousemove --window "$1" $at click 1 sleep 0.3 key ctrl+a type "$3"
    at="$(centre Button1 "$2")"
    xdotool mousemove --window "$1" $at click 1
    sleep 1.5
}

# run_case NAME START_DPI [TO_DPI DELAY]: one program on a screen of its own; what it saw in
# $work/NAME: pictures, the frame's place, the exit code.
run_case() {
    local name="$1" start="$2" to="${3:-}" delay="${4:-}"
    local dir="$work/$name"
    mkdir -p "$dir"
    # -noreset: an X server starts afresh when its last client leaves, and drops a connection
    # being set up meanwhile.
    Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 100); do [[ -s "$dir/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$dir/display")"
    settings "$start" >"$dir/xsettingsd.conf"
    xsettingsd -c "$dir/xsettingsd.conf" >"$dir/xsettingsd.log" 2>&1 &
    echo $! >"$dir/xsettingsd.pid"
    # Qt reads the settings as it starts: they must be there by then.
    for _ in $(seq 100); do grep -qs 'Took ownership' "$dir/xsettingsd.log" && break; sleep 0.1; done
    icewm >"$dir/manager.log" 2>&1 &
    echo $! >"$dir/manager.pid"
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break; sleep 0.1; done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#'; then
        echo "no window manager on $DISPLAY (it said: $(tr '\n' ' ' <"$dir/manager.log"))" >"$dir/failed"
        stop_case "$dir"
        return
    fi

    env -u QT_FONT_DPI -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
        XDG_RUNTIME_DIR="$dir" "$program" >"$dir/program.log" 2>&1 &
    local pid=$!
    echo "$pid" >"$dir/program.pid"
    local window=""
    for _ in $(seq 300); do
        window="$(xdotool search --onlyvisible --pid "$pid" --name "^$(design Caption)\$" 2>/dev/null | head -1)"
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    if [[ -z "$window" ]]; then
        if kill -0 "$pid" 2>/dev/null; then
            echo "no window on $DISPLAY, the program running; its windows: $(xdotool search --pid "$pid" 2>&1 | tr '\n' ' ')," \
                "named: $(xdotool search --name "^$(design Caption)\$" 2>&1 | tr '\n' ' '), tree: $(xwininfo -root -tree | grep -i "$(design Caption)" | tr '\n' ' ')" >"$dir/failed"
        else
            wait "$pid"
            echo "no window on $DISPLAY, the program ended with $?" >"$dir/failed"
        fi
        stop_case "$dir"
        return
    fi
    local shown=$SECONDS final="${to:-$start}"
    if [[ -n "$to" ]]; then
        if ((delay > 5)); then
            settle "$window"
            compute "$window" "$start" 50
        fi
        sleep $((delay - (SECONDS - shown) > 0 ? delay - (SECONDS - shown) : 0))
        local before
        before="$(geometry "$window")"
        settings "$to" >"$dir/xsettingsd.conf"
        kill -HUP "$(cat "$dir/xsettingsd.pid")"
        # The window changes size (at most 10 s, after which it is judged as it is).
        for _ in $(seq 50); do [[ "$(geometry "$window")" == "$before" ]] || break; sleep 0.2; done
    fi
    settle "$window"
    geometry "$window" >"$dir/geometry"
    xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //' >"$dir/extents"
    picture "$window" "$dir/shown.xwd"
    if [[ -z "$to" ]]; then
        compute "$window" "$final" 50
        picture "$window" "$dir/fifty.xwd"
    elif ((delay > 5)); then
        cp "$dir/shown.xwd" "$dir/fifty.xwd"
    else
        compute "$window" "$final" 50
        picture "$window" "$dir/fifty.xwd"
    fi
    compute "$window" "$final" 7
    picture "$window" "$dir/seven.xwd"
    xdotool mousemove --window "$window" $(centre Button2 "$final") click 1
    local code=timeout
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; code=$?; break; }
        sleep 0.1
    done
    echo "$code" >"$dir/exit"
    stop_case "$dir"
}

# The case's programs and X server ended, the server last; gone before the next test starts a
# server that may take its display's number.
stop_case() {
    kill $(cat "$1/program.pid" "$1/manager.pid" "$1/xsettingsd.pid" 2>/dev/null) 2>/dev/null
    wait $(cat "$1/program.pid" "$1/manager.pid" "$1/xsettingsd.pid" 2>/dev/null) 2>/dev/null
    kill "$(cat "$1/xvfb.pid")" 2>/dev/null
    wait "$(cat "$1/xvfb.pid")" 2>/dev/null
}

run_case fresh144 144 &
run_case fresh192 192 &
run_case early144 96 144 1 &
run_case early192 96 192 1 &
run_case late144 96 144 15 &
run_case late192 96 192 15 &
wait

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A case that went wrong before it could be judged: what it failed at, and what the program said.
failed() {
    [[ -f "$work/$1/failed" ]] || return 1
    fail "$1: $(cat "$work/$1/failed")"
    sed 's/^/    /' "$work/$1/program.log"
}
difference() { python3 "$here/xwd_difference.py" "$1" "$2"; }
# Pixels that may differ between two pictures of the same window: a few glyphs' anti-aliasing.
allowed=200

for fresh in fresh144 fresh192; do
    failed "$fresh" && continue
    [[ "$(cat "$work/$fresh/exit")" == 0 ]] || fail "$fresh: 退出 ended it with $(cat "$work/$fresh/exit")"
    # The clicks did something: the memo changed.
    d="$(difference "$work/$fresh/fifty.xwd" "$work/$fresh/seven.xwd")"
    ((d > allowed)) || fail "$fresh: computing 7 places after 50 changed $d pixels"
done
for live in early144 early192 late144 late192; do
    fresh="fresh${live: -3}"
    dir="$work/$live"
    failed "$live" && continue
    [[ -f "$work/$fresh/failed" ]] && continue
    read -r x y w h <"$dir/geometry"
    read -r fx fy fw fh <"$work/$fresh/geometry"
    echo "$live: client at $x,$y, ${w}x$h (fresh start: $fx,$fy, ${fw}x$fh); frame $(cat "$dir/extents") (fresh: $(cat "$work/$fresh/extents"))"
    [[ "$w $h" == "$fw $fh" ]] || fail "$live: client ${w}x$h, a fresh start ${fw}x$fh"
    # Centred as a fresh start is, within the two pixels Qt may round to at twice the density.
    ((${x:-9999} - fx <= 2 && fx - ${x:-9999} <= 2 && ${y:-9999} - fy <= 2 && fy - ${y:-9999} <= 2)) ||
        fail "$live: client at $x,$y, a fresh start at $fx,$fy"
    for shot in shown fifty seven; do
        [[ "$live" == late* && "$shot" == shown ]] && continue  # late ones had computed already
        d="$(difference "$dir/$shot.xwd" "$work/$fresh/$shot.xwd")"
        [[ "$d" =~ ^[0-9]+$ ]] && ((d <= allowed)) || fail "$live: picture '$shot' differs from a fresh start's: $d pixels"
        if [[ -n "${CALCPI_KEEP_PICTURES:-}" ]]; then
            mkdir -p "$CALCPI_KEEP_PICTURES" && cp "$dir/$shot.xwd" "$CALCPI_KEEP_PICTURES/$live-$shot.xwd" &&
                cp "$work/$fresh/$shot.xwd" "$CALCPI_KEEP_PICTURES/$fresh-$shot.xwd"
        fi
    done
    [[ "$(cat "$dir/exit")" == 0 ]] || fail "$live: 退出 at its new place ended it with $(cat "$dir/exit")"
done

((failures == 0)) || { echo "$failures failures"; exit 1; }
echo "all live density changes match a fresh start"
