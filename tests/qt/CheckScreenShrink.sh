#!/usr/bin/env bash
# The screen made smaller under the running program (RandR, as when a display is changed or a
# laptop's lid shuts on a larger monitor): the window moves so that its frame lies wholly on the
# work area, or, where it cannot fit, with its top-left corner, title bar and close box on it, as
# Windows does. Under openbox and icewm, each on an X screen of its own (Xvfb, 1920x1080), all at
# once; the screen shrunk to 1000x700, where the frame fits, and to 600x400, where it does not.
# (icewm moves its windows onto the smaller screen itself; asked to put a frame larger than the
# screen at its corner, it puts the client there, the title bar above the screen: its own rule,
# so icewm has the size that fits alone.)
#
#   CheckScreenShrink.sh PROGRAM FORM_DESCRIPTION FORM_QUERY
set -uo pipefail
program="$1" form="$2" form_query="$3"
source "$(dirname "$0")/../../scripts/lib/screen.sh"

work="$(mktemp -d)"
chmod 700 "$work"
trap 'kill $(cat "$work"/*/*.pid 2>/dev/null) 2>/dev/null; rm -rf "$work"' EXIT

caption="$("$form_query" "$form" value Caption)"

# The frame on the screen: left top width height, from the client's place the X server gives and
# the extents the window manager publishes.
frame() {
    local x y w h
    x=$(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Width: *//p')
    h=$(xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Height: *//p')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //; s/,//g')
    [[ -n "$x" && -n "$b" ]] && echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# windows PID: the windows of a program: id, map state, whether a window manager manages it, name.
windows() {
    local id
    for id in $(xdotool search --pid "$1" 2>/dev/null); do
        echo -n "$id $(xwininfo -id "$id" 2>&1 | sed -n 's/.*Map State: *//p')" \
            "$(xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state' && echo managed || echo unmanaged)" \
            "'$(xdotool getwindowname "$id" 2>&1)'; "
    done
}

# Why the frame could not be measured: what each source said.
diagnose() {
    echo "$(date +%T.%N) window $1: xwininfo: $(xwininfo -id "$1" 2>&1 | grep -E 'rror|Absolute|Width|Height|Map State' | tr -s ' \n' ' ')"
    echo "    $(xprop -id "$1" _NET_FRAME_EXTENTS 2>&1); $(xprop -root _NET_WORKAREA 2>&1)"
    echo "    the program's windows: $(windows "$(cat "$dir/program.pid")")"
    echo "    the program $(kill -0 "$(cat "$dir/program.pid")" 2>/dev/null && echo runs || echo "has ended"), the window manager" \
        "$(kill -0 "$(cat "$dir/manager.pid")" 2>/dev/null && echo runs || echo "has ended: $(tr '\n' ' ' <"$dir/manager.log")")"
}

# What is wrong with the frame's place on the work area (empty when nothing is).
judge() {
    local left top width height ax ay aw ah
    read -r left top width height <<<"$(frame "$1")"
    read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    [[ -n "${height:-}" && -n "${ah:-}" ]] || { echo "not measured"; diagnose "$1" >>"$dir/diag"; return; }
    echo -n "frame $left,$top ${width}x$height, work area $ax,$ay ${aw}x$ah: "
    ((left < ax || top < ay)) && echo -n "top-left corner off the work area; "
    ((width <= aw && left + width > ax + aw)) && echo -n "right edge off the work area; "
    ((height <= ah && top + height > ay + ah)) && echo -n "bottom edge off the work area; "
    # Where it does not fit, its top-left corner goes to the work area's.
    ((width > aw && left != ax)) && echo -n "wider than the work area, but not at its left; "
    ((height > ah && top != ay)) && echo -n "taller than the work area, but not at its top; "
}

# manager_ready DIR: whether the window manager has come to manage the windows mapped on it. It
# names itself on the root before its startup is over, and openbox leaves a window mapped then
# unmapped and unmanaged for good: a probe window is mapped until one is managed, each given a few
# seconds, before the program starts.
manager_ready() {
    local probe id managed
    for _ in $(seq 5); do
        xmessage -title "window manager probe" -timeout 10 probe >/dev/null 2>&1 &
        probe=$!
        managed=""
        for _ in $(seq 30); do
            sleep 0.1
            id="$(xdotool search --name "^window manager probe\$" 2>/dev/null | head -1)"
            [[ -n "$id" ]] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state' && { managed=1; break; }
        done
        [[ -z "$managed" ]] && echo "$(date +%T.%N) a probe window stayed unmanaged:" \
            "$([[ -n "$id" ]] && xwininfo -id "$id" 2>&1 | sed -n 's/.*Map State: *//p' || echo "none seen")" >>"$1/diag"
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
        [[ -n "$managed" ]] && return 0
    done
    return 1
}

# run_case NAME WINDOW_MANAGER SIZE: the program started on a 1920x1080 screen, the screen then
# made SIZE; the verdict in $work/NAME/verdict.
run_case() {
    local name="$1" manager="$2" size="$3"
    local dir="$work/$name"
    mkdir -p "$dir"
    # The server's own -noreset (scripts/lib/screen.sh) keeps a window manager starting while a
    # probe comes and goes from finding no display.
    if ! start_xvfb 1920x1080 "$dir/xvfb.log"; then
        echo "Xvfb named no display (it said: $(tr '\n' ' ' <"$dir/xvfb.log"))" >"$dir/verdict"
        return
    fi
    echo "$xvfb_pid" >"$dir/xvfb.pid"
    start_window_manager "$manager" "$dir/manager.log"
    local announced=$?
    echo "$manager_pid" >"$dir/manager.pid"
    if ((announced != 0)) || ! manager_ready "$dir"; then
        echo "no window manager on $DISPLAY (it said: $(tr '\n' ' ' <"$dir/manager.log"))" >"$dir/verdict"
        stop_screen "$dir"
        return
    fi
    QT_FONT_DPI=96 XDG_RUNTIME_DIR="$dir" "$program" >"$dir/program.log" 2>&1 &
    echo $! >"$dir/program.pid"
    local window=""
    for _ in $(seq 300); do
        window="$(xdotool search --onlyvisible --pid "$(cat "$dir/program.pid")" --name "^$caption\$" 2>/dev/null | head -1)"
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    if [[ -z "$window" ]]; then
        echo "no window (the program's windows: $(windows "$(cat "$dir/program.pid")") it said: $(tr '\n' ' ' <"$dir/program.log"))" >"$dir/verdict"
        stop_screen "$dir"
        return
    fi
    sleep 2  # framed and centred
    echo "before: $(frame "$window")" >"$dir/before"
    # The framebuffer made smaller: the output's mode cannot follow on Xvfb, which xrandr says
    # in an error after the screen has changed.
    xrandr --fb "$size" >/dev/null 2>&1
    # Judged once the frame has stayed right for a second (at most 10 s): the window manager and
    # the program may each move it.
    local verdict steady=0
    for _ in $(seq 50); do
        sleep 0.2
        verdict="$(judge "$window")"
        if [[ "$verdict" == *": " ]]; then ((++steady >= 5)) && break; else steady=0; fi
    done
    echo "$verdict" >"$dir/verdict"
    stop_screen "$dir"
}

cases=(openbox-1000x700 openbox-600x400 icewm-1000x700)
for c in "${cases[@]}"; do run_case "$c" "${c%-*}" "${c#*-}" & done
wait

failures=0
for c in "${cases[@]}"; do
    verdict="$(cat "$work/$c/verdict")"
    echo "$c: $(cat "$work/$c/before" 2>/dev/null); after: $verdict"
    grep -h 'probe' "$work/$c/diag" 2>/dev/null | sed 's/^/    /'
    # What was seen each time the frame could not be measured.
    [[ "$verdict" == *": " ]] && continue
    [[ -s "$work/$c/diag" ]] && sed 's/^/    /' "$work/$c/diag"
    [[ "$verdict" == *": " ]] || { echo "FAIL: $c"; failures=$((failures + 1)); }
done
((failures == 0)) || { echo "$failures failures"; exit 1; }
echo "the frame stays on every smaller screen"
