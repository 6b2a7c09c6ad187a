#!/usr/bin/env bash
# Photographs the program at work: starts it under Wine on a virtual screen, types 9999 into
# the input field, presses "确定" from the keyboard, waits for the digits and saves the window,
# frame included, as a PNG (default docs/screenshot-windows.png).
#
#   screenshot.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x11-frame.sh
source scripts/form.sh
output="${1:-docs/screenshot-windows.png}"
bash scripts/setup.sh

cmake --preset windows >/dev/null
cmake --build --preset windows --target CalcPI
mkdir -p "$(dirname "$output")"

photograph() {
    local output="$1" shots
    shots="$(mktemp -d)"
    bash scripts/wine-run.sh build/windows/ui/CalcPI.exe &
    local program=$!
    local window frame
    window="$(xdotool search --sync --onlyvisible --name "$window_name" | head -1)"
    frame="$(frame_of "$window")"
    sleep 1
    xdotool windowfocus --sync "$window"

    # The input field has the focus with its text selected: typing replaces it. Tab then
    # reaches "确定", and the space bar presses it.
    xdotool type --delay 100 9999
    xdotool key Tab space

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
    xdotool windowfocus --sync "$window" && xdotool key alt+F4 || true
    wait "$program" || true
    rm -rf "$shots"
    [[ -f "$output" ]] || { echo "the window did not settle: no screenshot" >&2; return 1; }
    echo "saved $output"
}
# The window's name from the form description, for the function run in a shell of its own.
window_name="$(form_caption_pattern)"
export window_name
export -f photograph frame_of
bash scripts/with-display.sh bash -c 'photograph "$0"' "$output"
