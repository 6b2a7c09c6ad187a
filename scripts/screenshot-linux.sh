#!/usr/bin/env bash
# Photographs the native program at work: starts it on a virtual screen at the form's design
# density (its PixelsPerInch, as the Windows photograph has it), types 9999 into the input
# field, presses "确定" from the keyboard, waits for the digits and saves the window, frame
# included, as a PNG (default docs/screenshot-linux.png).
#
#   screenshot-linux.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/on-screen.sh
output="${1:-docs/screenshot-linux.png}"
build_for linux CalcPI
mkdir -p "$(dirname "$output")"

photograph() {
    local output="$1"
    QT_FONT_DPI="$design_dpi" build/linux/ui/calcpi &
    local program=$!
    local window frame
    window="$(xdotool search --sync --onlyvisible --pid "$program" --name "$window_name" | head -1)"
    frame="$(frame_of "$window")"
    sleep 1
    ask_for_9999 "$window"
    sleep 2  # the digits are there when the key returns; this lets them be painted
    import -window "$frame" "$output"
    close_window "$window" "$program"
    echo "saved $output"
}
# The design density from the form description, for the function run in a shell of its own.
design_dpi="$(form_value PixelsPerInch)"
export design_dpi
on_virtual_screen photograph "$output"
