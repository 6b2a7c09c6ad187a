#!/usr/bin/env bash
# The native program under the window managers and compositors of the desktops people run, as
# Debian packages them: KDE's kwin_x11, Xfce's xfwm4, openbox and metacity on a virtual X screen;
# KDE's kwin_wayland, GNOME's mutter and sway headless, the program both through their XWayland
# and as a Wayland client. For each, on a 1366x768 screen:
#
#   - the program started again and again (DESKTOP_STARTS, 10 by default), its frame centred on
#     the screen to the pixel each time, or, where the compositor places windows by a rule of its
#     own (sway), where it put it, said and not judged;
#   - a maximise and a full-screen request from outside and their undoing: the window back where
#     it was, at its size, in no such state;
#   - the close box (the window manager's close): exit code 0, every time;
#   - pi to 9999 places in its window, against pi from Python's integers, driven from inside the
#     program (tests/qt/SessionDriver.cpp), its exit code 0.
#
# What a window manager draws or decides by its own rule is said, not judged: openbox draws
# minimise and maximise buttons whatever a window's hints say; mutter and sway place windows on the
# monitor of their choice when there are several (here there is one).
#
#   scripts/check/desktops.sh [NAME...]   NAME: kwin_x11 xfwm4 openbox metacity gnome-x11 kwin mutter sway
#                                          (the default: all of them), or icewm, the tests' own
#   DESKTOP_PROGRAM=PATH                   another build of the program, to compare
#
# Needs the linux build (cmake --build --preset linux) and the packages of setup.sh. Runs as root
# or not; sway refuses to run as root, so for root it runs as a system user made for it.
set -uo pipefail
set -m  # each process started in the background gets a group of its own, ended as a whole
repo="$(cd "$(dirname "$0")/../.." && pwd)"
program="${DESKTOP_PROGRAM:-$repo/build/linux/ui/calcpi}"  # another build of the program, to compare
driver="$repo/build/linux/tests/qt/libcalcpi_session_driver.so"
source "$repo/scripts/lib/form.sh"
starts="${DESKTOP_STARTS:-10}"
screen_width=1366 screen_height=768
for file in "$program" "$driver"; do
    [[ -e "$file" ]] || { echo "desktops.sh: $file is missing: build the linux preset first" >&2; exit 2; }
done

work="$(mktemp -d)"
chmod 755 "$work"
groups_started=()  # process groups of what this script started: window managers, servers, buses
program_pid=""
stop_all() {
    [[ -n "$program_pid" ]] && kill -9 "$program_pid" 2>/dev/null
    local group
    for group in "${groups_started[@]}"; do kill -TERM -- "-$group" 2>/dev/null; done
    for group in "${groups_started[@]}"; do
        for _ in $(seq 30); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$group" 2>/dev/null
    done
    groups_started=()
}
trap 'stop_all; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
note() { echo "  $*"; }
table=()  # one line per window manager for the summary

# wait_for SECONDS COMMAND...: polls the command until it succeeds, or the time is up.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Pi to 9999 places, computed another way than the program does.
pi_9999="$(python3 "$repo/scripts/lib/machin-pi.py" 9999)"

# The client size the design asks for, in pixels at the design's density: every run starts the
# program with QT_FONT_DPI at it, as the program tests do, and the window is then that size.
design_dpi="$(form_value PixelsPerInch)"
client_size="$(form_value ClientWidth) $(form_value ClientHeight)"
# The main window's caption, as a pattern for xdotool (the program has other, hidden windows).
caption="$(form_caption_pattern)"

# start NAME COMMAND...: starts a server in the background, in a group of its own, its output to
# the work folder; its process id in $started.
start() {
    local name="$1"
    shift
    "$@" >"$work/$name.log" 2>&1 &
    started=$!
    groups_started+=("$started")
}

# A virtual X screen on a free display; DISPLAY set to it. -noreset: an X server starts afresh
# when its last client leaves, and drops a connection being set up meanwhile.
start_xvfb() {
    local display_file="$work/display"
    : >"$display_file"
    start xvfb Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset 3>"$display_file"
    wait_for 20 test -s "$display_file" || { fail "Xvfb did not start"; return 1; }
    export DISPLAY=":$(cat "$display_file")"
}

# A session bus of its own, for the window managers that want one.
start_bus() {
    local address_file="$work/bus"
    : >"$address_file"
    start dbus dbus-daemon --session --nofork --print-address=3 3>"$address_file"
    wait_for 20 test -s "$address_file" || { fail "dbus-daemon did not start"; return 1; }
    export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$address_file")"
}

# X clients run as the X server's user: sway's XWayland lets no other user in.
as_x=()
x() { "${as_x[@]}" "$@"; }
# framed WINDOW: whether the window manager has published the window's frame.
framed() { x xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; }
# Whether an X window manager has announced itself on the root window.
wm_up() { x xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# frame WINDOW: "left top width height" of the frame, from the client's place on the screen and
# the frame extents the window manager publishes (none: the client alone, as under sway).
# (xwininfo's absolute place: xdotool's counts the client's offset in its frame twice.) Read in
# the shell, without a process per field: settled() asks several times a second.
frame() {
    local info extents line x="" y="" w="" h="" l=0 r=0 t=0 b=0
    info="$(x xwininfo -id "$1" 2>/dev/null)" || return 1
    while IFS= read -r line; do
        [[ "$line" =~ ^\ *(Absolute\ upper-left\ X|Absolute\ upper-left\ Y|Width|Height):\ *(-?[0-9]+)$ ]] || continue
        case "${BASH_REMATCH[1]}" in
            *X) x="${BASH_REMATCH[2]}" ;;
            *Y) y="${BASH_REMATCH[2]}" ;;
            Width) w="${BASH_REMATCH[2]}" ;;
            Height) h="${BASH_REMATCH[2]}" ;;
        esac
    done <<<"$info"
    extents="$(x xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)"
    [[ "$extents" =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]] &&
        l="${BASH_REMATCH[1]}" r="${BASH_REMATCH[2]}" t="${BASH_REMATCH[3]}" b="${BASH_REMATCH[4]}"
    [[ -n "$x" && -n "$y" && -n "$w" && -n "$h" ]] || return 1
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
client_size_of() { x xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Width: *//p; s/^ *Height: *//p' | tr '\n' ' ' | sed 's/ $//'; }
states_of() { x xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= *//p'; }

# centred "L T W H": whether the frame is centred on the screen, within a pixel each way.
centred() {
    local l t w h
    read -r l t w h <<<"$1"
    local dx=$((2 * l + w - screen_width)) dy=$((2 * t + h - screen_height))
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}

# settled WINDOW: waits until the frame has stayed in one place for half a second (10 s at most);
# sets $at to it, and $went to every other place it was seen at meanwhile.
settled() {
    local now last="" steady=0 tries
    went=""
    for ((tries = 0; tries < 80 && steady < 4; tries++)); do
        sleep 0.125
        now="$(frame "$1")" || now=""
        if [[ "$now" == "$last" ]]; then steady=$((steady + 1)); else
            steady=0
            [[ -n "$last" && " $went " != *"[$last]"* ]] && went+="[$last] "
        fi
        last="$now"
    done
    at="$last"
}

# The program, started for the X screen in $DISPLAY; its process in $program_pid and its shown
# window in $window.
# (font_dpi: the density it is started at; empty, the desktop's own.)
font_dpi=(QT_FONT_DPI="$design_dpi")
start_program() {
    "${as_x[@]}" env QT_QPA_PLATFORM=xcb "${font_dpi[@]}" "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    # (Polled here: xdotool's own --sync waits half a second between looks.)
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        window="$(x xdotool search --onlyvisible --pid "$program_pid" --name "$caption" 2>/dev/null | head -1)"
        [[ -n "$window" ]] && return 0
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The close box: the window manager's close (WM_DELETE_WINDOW), as sway's close does it for sway.
swaysock=""
close_window() {
    if [[ -n "$swaysock" ]]; then
        x env SWAYSOCK="$swaysock" swaymsg -q "[pid=$program_pid] kill"
    else
        x wmctrl -i -c "$window"
    fi
}

# exit_code: waits for the program to end (30 s at most); its exit code in $code, or "running".
exit_code() {
    if ! wait_for 30 bash -c "! kill -0 $program_pid"; then
        kill -9 "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
        program_pid=""
        code=running
        return
    fi
    wait "$program_pid"
    code=$?
    program_pid=""
}

# x11_checks NAME RULE: the program on the X screen in $DISPLAY under a window manager. RULE is
# "centres" where the program's centring must hold, or the words that say whose rule places the
# window instead.
x11_checks() {
    local name="$1" rule="$2"
    local centred_starts=0 exits=0 where="" requests="" placed
    for ((start_no = 1; start_no <= starts; start_no++)); do
        if ! start_program; then
            fail "$name, start $start_no: no window"
            kill -9 "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; program_pid=""
            continue
        fi
        # A window manager that frames windows publishes the frame; then the place settles.
        [[ "$rule" != centres ]] || wait_for 10 framed "$window"
        settled "$window"
        placed="$at"
        if centred "$placed"; then
            centred_starts=$((centred_starts + 1))
        elif [[ "$rule" == centres ]]; then
            fail "$name, start $start_no: frame at $placed (left top width height), not centred on ${screen_width}x${screen_height}${went:+; before at $went}"
        fi
        [[ $start_no == 1 ]] && where="$placed"
        # The requests, once: each added, then taken away.
        if ((start_no == 1)); then
            local request state step after seen
            for request in maximise:maximized_vert,maximized_horz fullscreen:fullscreen; do
                state="${request#*:}" request="${request%%:*}"
                seen=""
                for step in add remove; do
                    x wmctrl -i -r "$window" -b "$step,$state"
                    settled "$window"
                    after="$at"
                    seen+="$went"
                    local size states
                    size="$(client_size_of "$window")"
                    states="$(states_of "$window")"
                    if [[ "$after" != "$placed" || "$size" != "$client_size" || "$states" == *MAXIMIZED* ||
                          "$states" == *FULLSCREEN* ]]; then
                        fail "$name: $request $step: frame at $after (was $placed), client $size, state [$states]${went:+; seen at $went}"
                        requests+="$request: moved to $after; "
                        continue 2
                    fi
                done
                requests+="$request: ${seen:+went to $seen}back; "
            done
        fi
        close_window
        exit_code
        if [[ "$code" == 0 ]]; then exits=$((exits + 1)); else fail "$name, start $start_no: the close box ended it with $code"; fi
    done
    note "$name: centred in $centred_starts of $starts starts (first at $where; ${rule/centres/the program centres}); close box: exit 0 in $exits of $starts"
    note "$name: $requests"
    row_centred="$centred_starts/$starts" row_requests="$requests" row_exits="$exits/$starts"
    [[ "$rule" == centres ]] || row_centred+=" ($rule)"
}

# places_check NAME ENV...: pi to 9999 places in the window, driven from inside, and its exit code.
places_check() {
    local name="$1"
    shift
    local report code
    report="$(x env "$@" LD_PRELOAD="$driver" CALCPI_DRIVE_PLACES=9999 QT_FONT_DPI="$design_dpi" timeout 120 "$program" 2>"$work/driver.err")"
    code=$?
    if [[ $code != 0 ]]; then fail "$name: 9999 places: exit code $code"; cat "$work/driver.err"; fi
    if [[ "$(sed -n 's/^memo //p' <<<"$report")" == "$pi_9999" ]]; then row_places=ok; else
        row_places=wrong
        fail "$name: 9999 places: the memo is not pi to 9999 places"
    fi
    driver_report="$report"
    note "$name: 9999 places $row_places, exit code $code; $(grep -E '^(platform|shown|maximise) ' <<<"$report" | tr '\n' ';')"
}

# rescale_check NAME SCALE COMMAND...: the program as a Wayland client (the environment in
# $wayland_env) while COMMAND changes the compositor's output scale to SCALE, then a fresh start at
# that scale: the window as that start has it (its size, its ratio and the buffer it is painted in,
# in device pixels), 9999 places computed and exit code 0. The scale is set back to 1 after.
rescale_check() {
    local name="$1" scale="$2"
    shift 2
    local changing="$work/rescale.out" code
    x env "${wayland_env[@]}" LD_PRELOAD="$driver" CALCPI_DRIVE_RESCALE=1 CALCPI_DRIVE_PLACES=9999 QT_FONT_DPI="$design_dpi" \
        timeout 120 "$program" >"$changing" 2>"$work/driver.err" &
    local pid=$!
    wait_for 60 grep -q '^buffer' "$changing" || fail "$name: no window before the change"
    "$@" "$scale"
    wait "$pid"
    code=$?
    [[ $code == 0 ]] || { fail "$name: exit code $code after the scale changed to $scale"; cat "$work/driver.err"; }
    [[ "$(sed -n 's/^memo //p' "$changing")" == "$pi_9999" ]] || fail "$name: 9999 places wrong after the scale changed"
    local after
    after="$(sed -n '/^shown /h; /^buffer /H; ${x; p}' "$changing" | tr '\n' ' ')"
    places_check "$name-fresh" "${wayland_env[@]}"
    local fresh
    fresh="$(grep -E '^(shown|buffer) ' <<<"$driver_report" | tr '\n' ' ')"
    if [[ "$(awk '/^shown / {r = $4} END {print r}' "$changing")" != "$scale" ]]; then
        fail "$name: the window did not take the output's new scale $scale: $after"
    elif [[ "$after" == "$fresh" ]]; then note "$name: scale $scale while running: as a fresh start ($fresh)"; else
        fail "$name: scale $scale while running gives $after; a fresh start at it $fresh"
    fi
    "$@" 1
}

row() { table+=("$(printf '%-16s %-22s %-8s %-6s %s' "$1" "$row_centred" "$row_places" "$row_exits" "$row_requests")"); }

x11_desktop() {  # x11_desktop NAME COMMAND...: the checks under an X window manager on Xvfb
    local name="$1"
    shift
    echo "== $name"
    local began=$SECONDS
    start_xvfb && start_bus || { stop_all; return; }
    start "$name" "$@"
    if ! wait_for 30 wm_up; then fail "$name did not start"; tail -5 "$work/$name.log"; stop_all; return; fi
    x11_checks "$name" centres
    places_check "$name" QT_QPA_PLATFORM=xcb
    row "$name"
    note "$name: $((SECONDS - began)) s"
    stop_all
}

# The user sway runs as when this script runs as root (sway refuses root).
wayland_user=()
if ((EUID == 0)); then
    id calcpi-desktop >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin calcpi-desktop
    wayland_user=(setpriv --reuid=calcpi-desktop --regid=calcpi-desktop --init-groups)
fi

# wayland_desktop NAME: kwin_wayland, mutter or sway headless, with a session folder of their own;
# the X checks through their XWayland and the 9999 places both ways.
wayland_desktop() {
    local name="$1" runtime="$work/$1-runtime"
    echo "== $name"
    local began=$SECONDS
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    local session_file="$runtime/session"
    start_bus || { stop_all; return; }
    if [[ "$name" == sway ]]; then
        ((EUID == 0)) && chown calcpi-desktop: "$runtime"
        cat >"$runtime/config" <<EOF
output HEADLESS-1 resolution ${screen_width}x${screen_height}
xwayland enable
exec sh -c 'printf "%s %s - %s\n" "\$DISPLAY" "\$WAYLAND_DISPLAY" "\$SWAYSOCK" >"\$XDG_RUNTIME_DIR/session.new" && mv "\$XDG_RUNTIME_DIR/session.new" "\$XDG_RUNTIME_DIR/session"'
EOF
        start sway "${wayland_user[@]}" env XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
            sway -c "$runtime/config"
    elif [[ "$name" == kwin ]]; then
        # kwin_wayland runs the programs it is given in its session. The installed one carries a
        # file capability; where the bounding set lacks it (a container), exec fails, and a copy
        # without it runs instead, under the same name: KWin's own Qt platform plugin serves only
        # a program called kwin_wayland.
        local kwin=kwin_wayland
        if ! kwin_wayland --version >/dev/null 2>&1; then
            mkdir -p "$work/kwin-copy"
            cp "$(command -v kwin_wayland)" "$work/kwin-copy/kwin_wayland"
            kwin="$work/kwin-copy/kwin_wayland"
        fi
        # The session's own program only holds it open, and ends once the compositor has gone or
        # the session's runtime folder has (the check's work folder goes when it ends): KWin
        # starts it outside its own process group, where ending the compositor does not reach
        # it, and with init as its parent. The mutter sessions below end the same way.
        cat >"$runtime/session.sh" <<'EOF'
#!/bin/sh
printf "%s %s %s\n" "$DISPLAY" "$WAYLAND_DISPLAY" "${XAUTHORITY:--}" >"$XDG_RUNTIME_DIR/session.new"
mv "$XDG_RUNTIME_DIR/session.new" "$XDG_RUNTIME_DIR/session"
while kill -0 "$PPID" 2>/dev/null && [ -d "$XDG_RUNTIME_DIR" ]; do sleep 1; done
EOF
        chmod +x "$runtime/session.sh"
        start kwin env XDG_RUNTIME_DIR="$runtime" "$kwin" --virtual --xwayland --socket "calcpi-kwin-$$" \
            --width "$screen_width" --height "$screen_height" "$runtime/session.sh"
    else
        # mutter runs the command given after -- in its session, and ends with it.
        start mutter env XDG_RUNTIME_DIR="$runtime" mutter --headless --wayland \
            --virtual-monitor "${screen_width}x${screen_height}" -- \
            sh -c 'printf "%s %s %s\n" "$DISPLAY" "$WAYLAND_DISPLAY" "$XAUTHORITY" >"$XDG_RUNTIME_DIR/session"; while kill -0 "$PPID" 2>/dev/null && [ -d "$XDG_RUNTIME_DIR" ]; do sleep 1; done'
    fi
    if ! wait_for 30 test -s "$session_file"; then fail "$name did not start"; tail -5 "$work/$name.log"; stop_all; return; fi
    local x11 wayland xauthority
    unset XAUTHORITY
    read -r x11 wayland xauthority swaysock <"$session_file"
    [[ "$xauthority" != - ]] || xauthority=""
    # As a Wayland client: where it goes is the compositor's own rule (no client sees its place).
    places_check "$name-wayland" -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland
    [[ "$(sed -n 's/^platform //p' <<<"$driver_report")" == wayland ]] || fail "$name-wayland: not on Wayland"
    [[ "$(sed -n 's/^shown //p' <<<"$driver_report")" == "$client_size 1" ]] ||
        fail "$name-wayland: shown $(sed -n 's/^shown //p' <<<"$driver_report"), not $client_size 1"
    [[ "$(sed -n 's/^maximise //p' <<<"$driver_report")" == "$client_size 0" ]] ||
        fail "$name-wayland: after a maximise request $(sed -n 's/^maximise //p' <<<"$driver_report"), not $client_size 0"
    row_centred="the compositor's rule" row_exits="-" row_requests="maximise (title bar): $(sed -n 's/^maximise //p' <<<"$driver_report")"
    row "$name-wayland"
    # The output's scale changed while the program runs, as the display settings do it (mutter's
    # in a session of its own: mutter_rescale).
    wayland_env=(-u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland)
    if [[ "$name" == sway ]]; then
        sway_scale() { env SWAYSOCK="$swaysock" swaymsg -q output HEADLESS-1 scale "$1"; }
        rescale_check "$name-wayland" 2 sway_scale
    elif [[ "$name" == kwin ]]; then
        # KDE's own tool, as its display settings use it.
        kwin_scale() {
            env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland \
                timeout 20 kscreen-doctor "output.Virtual-0.scale.$1" >>"$work/kscreen.log" 2>&1
        }
        rescale_check "$name-wayland" 2 kwin_scale
    fi
    # Through XWayland, if the compositor offers it.
    if [[ -n "$x11" ]]; then
        export DISPLAY="$x11"
        [[ -z "$xauthority" ]] || export XAUTHORITY="$xauthority"
        if [[ "$name" == sway ]]; then
            as_x=("${wayland_user[@]}")
            # sway floats a fixed-size window and centres it on its output by its own rule, and
            # publishes no frame.
            x11_checks "$name-xwayland" "sway's own rule"
        else
            wait_for 30 wm_up || fail "$name-xwayland: no X window manager"
            x11_checks "$name-xwayland" centres
        fi
        places_check "$name-xwayland" QT_QPA_PLATFORM=xcb
        row "$name-xwayland"
    fi
    as_x=() swaysock=""
    stop_all
    [[ "$name" != mutter ]] || mutter_rescale
    note "$name: $((SECONDS - began)) s"
}

# GNOME's display settings change a monitor's scale through mutter's DisplayConfig, and mutter
# offers a scale of 2 only on a monitor large enough for it: this runs in a session of its own,
# on one, after the other mutter checks.
mutter_scale() {
    local call=(gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig
                --method org.gnome.Mutter.DisplayConfig)
    local state serial connector mode
    state="$("${call[@]}.GetCurrentState")"
    serial="$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state")"
    connector="$(sed -n "s/^(uint32 [0-9]*, \[(('\([^']*\)'.*/\1/p" <<<"$state")"
    mode="$(grep -o "('[^']*', [0-9]*, [0-9]*, [0-9.]*, [0-9.]*, \[[^]]*\], {[^}]*'is-current': <true>" <<<"$state" |
        sed "s/^('\([^']*\)'.*/\1/")"
    "${call[@]}.ApplyMonitorsConfig" "$serial" 1 "[(0, 0, $1.0, uint32 0, true, [('$connector', '$mode', @a{sv} {})])]" \
        "@a{sv} {}" >/dev/null
}
mutter_rescale() {
    local runtime="$work/mutter-scale-runtime"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    start_bus || { stop_all; return; }
    start mutter-scale env XDG_RUNTIME_DIR="$runtime" mutter --headless --wayland --virtual-monitor 2560x1600 -- \
        sh -c 'printf "%s\n" "$WAYLAND_DISPLAY" >"$XDG_RUNTIME_DIR/session"; while kill -0 "$PPID" 2>/dev/null && [ -d "$XDG_RUNTIME_DIR" ]; do sleep 1; done'
    if wait_for 30 test -s "$runtime/session"; then
        wayland_env=(-u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$(cat "$runtime/session")" QT_QPA_PLATFORM=wayland)
        rescale_check mutter-wayland 2 mutter_scale
    else
        fail "mutter on a 2560x1600 monitor did not start"
    fi
    stop_all
}

# GNOME on X11: mutter draws its frames at the display's scale, and GNOME's settings daemon
# (gsd-xsettings) publishes the density of that scale, 192 dpi at 200 %, which the program follows.
# The display settings' change of scale (mutter's DisplayConfig, on a screen large enough for a
# scale of 2) while the program runs, 100 to 200 % and back: the frame, the window manager's new
# one, where a fresh start at that scale puts it (centred), within 2 pixels each way.
gnome_x11() {
    echo "== gnome-x11"
    local began=$SECONDS
    local screen_width=2560 screen_height=1600 font_dpi=()
    start_xvfb && start_bus || { stop_all; return; }
    # (Its monitor settings, were any kept, in the work folder.)
    start mutter-x11 env XDG_CONFIG_HOME="$work/mutter-config" mutter --x11 --replace
    if ! wait_for 30 wm_up; then fail "mutter --x11 did not start"; tail -5 "$work/mutter-x11.log"; stop_all; return; fi
    start gsd-xsettings /usr/libexec/gsd-xsettings
    wait_for 30 bash -c 'dump_xsettings | grep -q "^Xft/DPI 98304$"' || { fail "gsd-xsettings did not start"; stop_all; return; }
    local scale live live_went fresh exits=0 report=""
    start_program && wait_for 10 framed "$window" || { fail "gnome-x11: no window"; stop_all; return; }
    settled "$window"
    fresh="$at"
    centred "$fresh" || fail "gnome-x11: a start at 100 % puts the frame at $fresh, not centred on ${screen_width}x${screen_height}"
    for scale in 2 1; do
        mutter_scale "$scale"
        wait_for 10 bash -c "dump_xsettings | grep -q '^Xft/DPI $((scale * 98304))$'" || fail "gnome-x11: no density for a scale of $scale"
        settled "$window"
        live="$at" live_went="$went"
        close_window
        exit_code
        [[ "$code" == 0 ]] && exits=$((exits + 1)) || fail "gnome-x11: the close box ended it with $code"
        start_program && wait_for 10 framed "$window" || { fail "gnome-x11: no window at a scale of $scale"; break; }
        settled "$window"
        fresh="$at"
        report+="${scale}00 %: live [$live], fresh [$fresh]; "
        local l t w h fl ft fw fh
        read -r l t w h <<<"$live"
        read -r fl ft fw fh <<<"$fresh"
        if ((w != fw || h != fh || l - fl > 2 || fl - l > 2 || t - ft > 2 || ft - t > 2)); then
            fail "gnome-x11: after the change to ${scale}00 % the frame is at $live (left top width height), a fresh start's at $fresh${live_went:+; before at $live_went}"
        fi
    done
    close_window
    exit_code
    [[ "$code" == 0 ]] && exits=$((exits + 1)) || fail "gnome-x11: the close box ended it with $code"
    note "gnome-x11: $report"
    places_check gnome-x11 QT_QPA_PLATFORM=xcb
    row_centred="as a fresh start: $report" row_exits="$exits/3" row_requests=""
    row gnome-x11
    note "gnome-x11: $((SECONDS - began)) s"
    stop_all
}

wanted=("$@")
((${#wanted[@]})) || wanted=(kwin_x11 xfwm4 openbox metacity gnome-x11 kwin mutter sway)
for desktop in "${wanted[@]}"; do
    case "$desktop" in
        kwin_x11) x11_desktop kwin_x11 env QT_QPA_PLATFORM=xcb kwin_x11 ;;
        xfwm4) x11_desktop xfwm4 xfwm4 --compositor=off ;;
        openbox) x11_desktop openbox openbox ;;  # draws minimise and maximise buttons by its own rule
        metacity) x11_desktop metacity metacity --no-composite ;;
        icewm) x11_desktop icewm icewm ;;
        gnome-x11) gnome_x11 ;;
        kwin | mutter | sway) wayland_desktop "$desktop" ;;
        *) echo "desktops.sh: no desktop $desktop" >&2; exit 2 ;;
    esac
done

echo "== desktops: starts centred, 9999 places, close box exit 0, requests"
for line in "${table[@]}"; do echo "$line"; done
echo "$failures failure(s)"
exit $((failures > 0))
