#!/usr/bin/env bash
# Measures the Windows program under Wine on a virtual screen: start to window, seen from Linux
# (the whole launch through Wine) and from inside Wine, and click to result for 9999 places.
# Prints each run and the medians.
#
#   measure-windows.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/on-screen.sh
runs="${1:-7}"
build_for windows CalcPI window_timings

launch_from_linux() {
    local runs="$1" times=()
    for run in $(seq "$runs"); do
        local start end window
        start="$(date +%s.%N)"
        bash scripts/lib/wine-run.sh build/windows/ui/CalcPI.exe &
        local program=$!
        window="$(xdotool search --sync --onlyvisible --name "$window_name" | head -1)"
        end="$(date +%s.%N)"
        times+=("$(awk -v start="$start" -v end="$end" 'BEGIN { print end - start }')")
        echo "run $run: wine CalcPI.exe to window shown $(printf '%.2f' "${times[-1]}") s"
        close_window "$window" "$program"
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m = NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2;
        printf "median of %d: wine CalcPI.exe to window shown %.2f s\n", NR, m}'
    bash scripts/lib/wine-run.sh build/windows/tests/win32/window_timings.exe "$runs"
}
on_virtual_screen launch_from_linux "$runs"
