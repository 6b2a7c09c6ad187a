#!/usr/bin/env bash
# Measures the native program on a virtual screen at the form's design density (its
# PixelsPerInch, the density the Windows program is timed at): from a click on "确定" with 9999
# in the input to the digits in the memo, painted and read back from the X server. Prints each
# run and the medians.
#
#   measure-linux.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/on-screen.sh
runs="${1:-7}"
build_for linux window_timings
QT_FONT_DPI="$(form_value PixelsPerInch)" bash scripts/lib/with-display.sh build/linux/tests/qt/window_timings "$runs"
