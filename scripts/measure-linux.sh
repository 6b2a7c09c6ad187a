#!/usr/bin/env bash
# Measures the native program on a virtual screen of 120 dots per inch (the density the Windows
# program is timed at): from a click on "确定" with 9999 in the input to the digits in the memo,
# painted and read back from the X server. Prints each run and the medians.
#
#   measure-linux.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target window_timings
QT_FONT_DPI=120 bash scripts/with-display.sh build/linux/tests/qt/window_timings "$runs"
