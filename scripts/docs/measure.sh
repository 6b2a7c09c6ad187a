#!/usr/bin/env bash
# Measures the program on a virtual screen, and prints each run and the medians:
#   linux    the native program at the form's design density (its PixelsPerInch, the density
#            the Windows program is timed at): from a click on "确定" with 9999 in the input to
#            the digits in the memo, painted and read back from the X server; then its start,
#            exec to window painted, and its resident memory, beside a minimal Qt window's;
#   windows  the Windows program under Wine: start to window, seen from Linux (the whole launch
#            through Wine) and from inside Wine, click to result for 9999 places, and with them
#            shown a move to a screen of 144 dpi and back (WM_DPICHANGED); then the
#            native program as above, and the two programs' medians for 9999 places side by
#            side, so that both come from one run on one machine in one state.
#
#   measure.sh [linux|windows] [RUNS]    (linux and 7 runs by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/on-screen.sh
choose_platform "measure.sh [linux|windows] [RUNS]" "${1:-}"
runs="${2:-7}"

# The start of the program and of the minimal Qt window beside it (tests/tools/qt/MinimalWindow.cpp),
# in turns, each from its exec to its window painted, with its resident memory then
# (tests/tools/qt/StartupProbe.cpp): every run, then each one's median, least and most, and the
# program's medians as multiples of the minimal window's.
startup_beside_minimal_window() {
    local runs="$1" probe=build/linux/tests/qt/libcalcpi_startup_probe.so
    for run in $(seq "$runs"); do
        for program in build/linux/ui/calcpi build/linux/tests/qt/minimal_window; do
            echo "run $run: $(basename "$program") $(CALCPI_STARTED_NS="$(date +%s%N)" LD_PRELOAD="$probe" "$program")"
        done
    done | tee /dev/stderr | python3 -c '
import statistics, sys
times, memory = {}, {}
for line in sys.stdin:
    words = line.split()  # run N: NAME started to painted MS ms, resident KB kB
    times.setdefault(words[2], []).append(float(words[6]))
    memory.setdefault(words[2], []).append(float(words[9]))
for name in times:
    t = times[name]
    print(f"median of {len(t)}: {name} started to painted {statistics.median(t):.1f} ms "
          f"[{min(t):.1f}-{max(t):.1f}], resident {statistics.median(memory[name]) / 1024:.1f} MiB")
ratio = lambda values: statistics.median(values["calcpi"]) / statistics.median(values["minimal_window"])
print(f"calcpi against the minimal window: start {ratio(times):.2f}x, resident memory {ratio(memory):.2f}x")'
}

if [[ "$platform" == linux ]]; then
    build_for linux window_timings CalcPI calcpi_startup_probe minimal_window
    QT_FONT_DPI="$(form_value PixelsPerInch)" bash scripts/lib/with-display.sh build/linux/tests/qt/window_timings "$runs"
    export -f startup_beside_minimal_window
    bash scripts/lib/with-display.sh bash -c 'startup_beside_minimal_window "$1"' bash "$runs"
    exit
fi

build_for windows CalcPI window_timings

launch_from_linux() {
    local runs="$1" times=()
    for run in $(seq "$runs"); do
        local start end window
        start="$(date +%s.%N)"
        bash scripts/lib/wine-run.sh build/windows/ui/CalcPI.exe &
        local program=$!
        window="$(find_window)"
        end="$(date +%s.%N)"
        times+=("$(awk -v start="$start" -v end="$end" 'BEGIN { print end - start }')")
        echo "run $run: wine CalcPI.exe to window shown $(printf '%.2f' "${times[-1]}") s"
        close_window "$window" "$program"
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m = NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2;
        printf "median of %d: wine CalcPI.exe to window shown %.2f s\n", NR, m}'
    bash scripts/lib/wine-run.sh build/windows/tests/win32/window_timings.exe "$runs"
}
windows="$(mktemp)" native="$(mktemp)"
trap 'rm -f "$windows" "$native"' EXIT
on_virtual_screen launch_from_linux "$runs" | tee "$windows"
bash scripts/docs/measure.sh linux "$runs" | tee "$native"

# "median of N: ... click to result R s (painted P s)": R and P.
medians() { sed -n 's/^median of [0-9]*:.*click to result \([0-9.]*\) s (painted \([0-9.]*\) s).*/\1 \2/p' "$1"; }
read -r windows_result windows_painted <<<"$(medians "$windows")"
read -r native_result native_painted <<<"$(medians "$native")"
echo
echo "9999 places, medians of $runs runs each:"
printf '  Windows program under Wine: click to result %.3f s, click to painted %.3f s\n' "$windows_result" "$windows_painted"
printf '  native program:             click to result %.3f s, click to painted %.3f s\n' "$native_result" "$native_painted"
awk -v w="$windows_painted" -v n="$native_painted" 'BEGIN { if (n > 0) printf "  click to painted under Wine: %.1f times the native figure\n", w / n }'
