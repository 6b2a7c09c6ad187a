#!/usr/bin/env bash
# Photographs the program at work: starts it on a virtual screen, types 9999 into the input
# field, presses "确定" from the keyboard, waits for the digits and saves the window, frame
# included, as a PNG (default docs/screenshot-linux.png or docs/screenshot-windows.png). The
# native program runs at the form's design density (its PixelsPerInch, as the Windows
# photograph has it); the Windows program runs under Wine.
#
#   screenshot.sh [linux|windows] [OUTPUT.png]    (linux by default)
#
# CALCPI_DPI  screen density the program is shown at (default: the form's design density; for
#             the Windows program see scripts/lib/wine-run.sh); a larger one wants a larger
#             virtual screen, CALCPI_SCREEN_SIZE (scripts/lib/with-display.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/on-screen.sh
choose_platform "screenshot.sh [linux|windows] [OUTPUT.png]" "${1:-}"
output="${2:-docs/screenshot-$platform.png}"
build_for "$platform" CalcPI
mkdir -p "$(dirname "$output")"

photograph() {
    local platform="$1" output="$2" shots
    local search=()
    if [[ "$platform" == linux ]]; then
        QT_FONT_DPI="${CALCPI_DPI:-$design_dpi}" build/linux/ui/calcpi &
        search=(--pid "$!")
    else
        bash scripts/lib/wine-run.sh build/windows/ui/CalcPI.exe &
    fi
    local program=$!
    local window frame
    window="$(find_window "${search[@]}")"
    frame="$(frame_of "$window")"
    sleep 1
    ask_for_9999 "$window"

    if [[ "$platform" == linux ]]; then
        sleep 2  # the digits are there when the key returns; this lets them be painted
        import -window "$frame" "$output"
        close_window "$window" "$program"
        echo "saved $output"
        return
    fi

    # The digits are there once the output area is no longer blank and the picture has held
    # still for two seconds (the window does not repaint while it computes). The area looked at
    # lies inside the memo at the design density and shrinks or grows with the screen's, so that
    # it never takes in the face colour around the memo.
    shots="$(mktemp -d)"
    local dpi="${CALCPI_DPI:-$design_dpi}"
    local crop="$((600 * dpi / design_dpi))x$((400 * dpi / design_dpi))+$((60 * dpi / design_dpi))+$((140 * dpi / design_dpi))"
    local previous="" steady=0
    for i in $(seq 120); do
        sleep 1
        import -window "$frame" "$shots/$i.png"
        local blank
        blank="$(convert "$shots/$i.png" -crop "$crop" -format '%[fx:mean>0.99]' info:)"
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
# The design density from the form description, for the function run in a shell of its own.
design_dpi="$(form_value PixelsPerInch)"
export design_dpi
on_virtual_screen photograph "$platform" "$output"
