# Sourced by the scripts that start virtual X screens of their own (scripts/lib/with-display.sh,
# tests/qt/CheckLiveDensity.sh, tests/qt/CheckScreenShrink.sh).
#
# start_xvfb SIZE [LOG]             a fresh Xvfb of SIZE (as 1280x1024, 24 bits a pixel) on a free
#                                   display, in the background, its output to LOG (or nowhere):
#                                   its process id in $xvfb_pid, DISPLAY exported; fails when it
#                                   has named no display within 10 s
# start_window_manager COMMAND LOG  an X window manager on DISPLAY, in the background, its output
#                                   to LOG: its process id in $manager_pid; fails when it has not
#                                   announced itself on the root window within 10 s
# stop_screen FOLDER                ends the processes whose ids the files FOLDER/*.pid hold, then
#                                   the X server of FOLDER/xvfb.pid, each waited for: gone before
#                                   the next screen may take its display's number

start_xvfb() {
    local display_file
    display_file="$(mktemp)"
    # -noreset: an X server starts afresh when its last client leaves, and drops a connection
    # being set up meanwhile (a window manager starting while a short-lived client comes and goes
    # would find no display).
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$display_file" >"${2:-/dev/null}" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$display_file" ]] && break
        sleep 0.1
    done
    DISPLAY=":$(cat "$display_file")"
    export DISPLAY
    rm -f "$display_file"
    [[ "$DISPLAY" != ":" ]]
}

start_window_manager() {
    "$1" >"$2" 2>&1 &
    manager_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && return 0
        sleep 0.1
    done
    return 1
}

stop_screen() {
    local file pids=()
    for file in "$1"/*.pid; do
        [[ -f "$file" && "$file" != "$1/xvfb.pid" ]] && pids+=("$(cat "$file")")
    done
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null
        wait "${pids[@]}" 2>/dev/null
    fi
    [[ -f "$1/xvfb.pid" ]] || return 0
    kill "$(cat "$1/xvfb.pid")" 2>/dev/null
    wait "$(cat "$1/xvfb.pid")" 2>/dev/null
    return 0
}
