#!/usr/bin/env bash
# Photographs the native program at work: starts it on a virtual screen at the form's design
# density (its PixelsPerInch, as the Windows photograph has it), types 9999 into the input
# field, presses "确定" from the keyboard, waits for the digits and saves the window, frame
# included, as a PNG (default docs/screenshot-linux.png).
#
#   screenshot-linux.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x11-frame.sh
source scripts/form.sh
output="${1:-docs/screenshot-linux.png}"
bash scripts/setup.sh

cmake --preset linux >/dev/null
cmake --build --preset linux --target CalcPI
mkdir -p "$(dirname "$output")"

photograph() {
    local output="$1"
    QT_FONT_DPI="$design_dpi" build/linux/ui/calcpi &
    local program=$!
    local window frame
    window="$(xdotool search --sync --onlyvisible --pid "$program" --name "$window_name" | head -1)"
    frame="$(frame_of "$window")"
    sleep 1
    xdotool windowfocus --sync "$window"

    # The input field has the focus with its text selected: typing replaces it. Tab then
    # reaches "确定", and the space bar presses it; the digits are there when the key returns.
    xdotool type --delay 100 9999
    xdotool key Tab space
    sleep 2
    import -window "$frame" "$output"
    xdotool windowfocus --sync "$window" && xdotool key alt+F4 || true
    wait "$program" || true
    echo "saved $output"
}
# The window's name and design density from the form description, for the function run in a
# shell of its own.
window_name="$(form_caption_pattern)"
design_dpi="$(form_value PixelsPerInch)"
export window_name design_dpi
export -f photograph frame_of
bash scripts/with-display.sh bash -c 'photograph "$0"' "$output"
