# Sourced, from the checkout's top folder, by the scripts that build the program and act on its
# window on a virtual screen (scripts/docs/screenshot.sh and measure.sh): their common start, and
# what they do to the window as a user would. What they need of the window they read from its
# form description (form.sh).
#
# choose_platform USAGE [ARG]       sets $platform to the one ARG names: linux (the default) or
#                                   windows; with any other ARG, prints USAGE and exits
# build_for PRESET TARGET...        installs what building needs, then builds the TARGETs of PRESET
# on_virtual_screen FUNCTION ARG... runs FUNCTION ARG... on a virtual screen of its own, with
#                                   the window's name in $window_name and these functions at hand
# find_window [XDOTOOL-SEARCH-ARG...] the first visible window with the name $window_name (and the
#                                   ARGs, such as --pid PID), looked for every 0.1 s for up to 60 s
# frame_of WINDOW                   the window manager's frame around WINDOW: the outermost
#                                   window below the root that holds it
# ask_for_9999 WINDOW               focuses WINDOW, types 9999 and presses "确定" from the keyboard
# close_window WINDOW PROGRAM       closes WINDOW (Alt+F4) and waits for PROGRAM, a process id
source scripts/lib/form.sh

choose_platform() {
    platform="${2:-linux}"
    [[ "$platform" == linux || "$platform" == windows ]] || { echo "usage: $1" >&2; exit 2; }
}

build_for() {
    local preset="$1"
    shift
    bash scripts/setup.sh
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target "$@"
}

on_virtual_screen() {
    window_name="$(form_caption_pattern)"
    export window_name
    export -f "$1" find_window frame_of ask_for_9999 close_window
    bash scripts/lib/with-display.sh bash -c '"$@"' bash "$@"
}

# Looked for again and again rather than with xdotool's --sync: a search ends with an X error
# when any window goes away while it runs (programs starting up make and drop windows), and
# --sync gives up then.
find_window() {
    local window=""
    for _ in $(seq 600); do
        window="$(xdotool search --onlyvisible "$@" --name "$window_name" 2>/dev/null | head -1 || true)"
        [[ -n "$window" ]] && { echo "$window"; return; }
        sleep 0.1
    done
    echo "no window named $window_name came" >&2
    return 1
}

frame_of() {
    local frame="$1" tree parent root
    while :; do
        tree="$(xwininfo -tree -id "$frame")"
        parent="$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
        root="$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
        [[ -z "$parent" || "$parent" == "$root" ]] && break
        frame="$parent"
    done
    echo "$frame"
}

ask_for_9999() {
    xdotool windowfocus --sync "$1"
    # The input field has the focus with its text selected: typing replaces it. Tab then
    # reaches "确定", and the space bar presses it.
    xdotool type --delay 100 9999
    xdotool key Tab space
}

close_window() {
    xdotool windowfocus --sync "$1" && xdotool key alt+F4 || true
    wait "$2" || true
}
