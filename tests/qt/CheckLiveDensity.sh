#!/usr/bin/env bash
# The screen's density changed while the program runs, as a desktop's settings daemon changes it:
# the program tests LiveDensity/* (tests/qt/ProgramTests.cpp), each on an X screen of its own, all
# at once. For each this sets up the screen (Xvfb, 2560x1600), a settings daemon publishing 96 dpi
# (xsettingsd, its settings file and process given to the test as CALCPI_XSETTINGS and
# CALCPI_XSETTINGSD_PID) and icewm, runs the test on it, and says what it said.
#
#   CheckLiveDensity.sh PROGRAM_TESTS
set -uo pipefail
program_tests="$1"
filter='LiveDensity/*'
source "$(dirname "$0")/../../scripts/lib/screen.sh"

work="$(mktemp -d)"
chmod 700 "$work"
trap 'kill $(cat "$work"/*/*.pid 2>/dev/null) 2>/dev/null; rm -rf "$work"' EXIT

# run_case TEST N: the test on a screen of its own; what it said in $work/N/log, and why it could
# not run or how it ended in $work/N/result.
run_case() {
    local dir="$work/$2"
    mkdir -m 700 "$dir"
    if ! start_xvfb 2560x1600; then
        echo "Xvfb named no display" >"$dir/result"
        return
    fi
    echo "$xvfb_pid" >"$dir/xvfb.pid"
    printf 'Xft/DPI %d\nNet/CursorBlink 0\n' $((96 * 1024)) >"$dir/xsettingsd.conf"
    xsettingsd -c "$dir/xsettingsd.conf" >"$dir/xsettingsd.log" 2>&1 &
    echo $! >"$dir/xsettingsd.pid"
    # Qt reads the settings as it starts: they must be there by then.
    for _ in $(seq 100); do grep -qs 'Took ownership' "$dir/xsettingsd.log" && break; sleep 0.1; done
    if start_window_manager icewm "$dir/manager.log"; then
        echo "$manager_pid" >"$dir/manager.pid"
        CALCPI_XSETTINGS="$dir/xsettingsd.conf" CALCPI_XSETTINGSD_PID="$(cat "$dir/xsettingsd.pid")" XDG_RUNTIME_DIR="$dir" \
            "$program_tests" --gtest_filter="$1" >"$dir/log" 2>&1
        echo "ended with $?" >"$dir/result"
    else
        echo "$manager_pid" >"$dir/manager.pid"
        echo "no window manager on $DISPLAY (it said: $(tr '\n' ' ' <"$dir/manager.log"))" >"$dir/result"
    fi
    stop_screen "$dir"
}

tests=()
while read -r name; do tests+=("$name"); done < <(
    "$program_tests" --gtest_list_tests --gtest_filter="$filter" | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
((${#tests[@]})) || { echo "no test matches $filter"; exit 1; }
for n in "${!tests[@]}"; do run_case "${tests[n]}" "$n" & done
wait

failures=0
for n in "${!tests[@]}"; do
    echo "=== ${tests[n]}: $(cat "$work/$n/result")"
    [[ -f "$work/$n/log" ]] && cat "$work/$n/log"
    [[ "$(cat "$work/$n/result")" == "ended with 0" ]] || failures=$((failures + 1))
done
((failures == 0)) || { echo "$failures of ${#tests[@]} failed"; exit 1; }
echo "all live density changes match a fresh start"
