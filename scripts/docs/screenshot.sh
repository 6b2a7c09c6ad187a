#!/usr/bin/env bash
# Photographs the program at work: starts it under Wine on a virtual screen, types 9999 into
# the input field, presses "确定" from the keyboard, waits for the digits and saves the window,
# frame included, as a PNG (default docs/screenshot-windows.png).
#
#   screenshot-windows.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/on-screen.sh
output="${1:-docs/screenshot-windows.png}"
build_for windows CalcPI
mkdir -p "$(dirname "$output")"

photograph() {
    local output="$1" shots
    shots="$(mktemp -d)"
    bash scripts/lib/wine-run.sh build/windows/ui/CalcPI.exe &
    local program=$!
    local window frame
    window="$(xdotool search --sync --onlyvisible --name "$window_name" | head -1)"
    frame="$(frame_of "$window")"
    sleep 1
    ask_for_9999 "$window"

    # The digits are there once the output area is no longer blank and the picture has held
    # still for two seconds (the window does not repaint while it computes).
    local previous="" steady=0
    for i in $(seq 120); do
        sleep 1
        import -window "$frame" "$shots/$i.png"
        local blank
        blank="$(convert "$shots/$i.png" -crop 600x400+60+140 -format '%[fx:mean>0.99]' info:)"
        if [[ "$blank" == 0 && -n "$previous" ]] && compare -metric AE "$shots/$i.png" "$previous" null: 2>/dev/null; then
            steady=$((steady + 1))
        else
            steady=0
        fi
        if ((steady == 2)); then
            cp "$shots/$i.png" "$output"
            break
        fi
        previous="$shots/$i.png"
    done
    close_window "$window" "$program"
    rm -rf "$shots"
    [[ -f "$output" ]] || { echo "the window did not settle: no screenshot" >&2; return 1; }
    echo "saved $output"
}
on_virtual_screen photograph "$output"
