#!/usr/bin/env bash
# Runs a test program once at each common density of a screen: 96 dpi (Qt's default), 120 and
# 144 (the layer scales the forms itself; Qt keeps a whole ratio of 1), 192 (Qt scales by 2).
# Each run says its density; the script fails if any run does.
#
#   AtDensities.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
failed=()
for dpi in 96 120 144 192; do
  echo "=== at ${dpi} dpi${FONTCONFIG_FILE:+, fonts of $(basename "$FONTCONFIG_FILE")}"
  if [[ $dpi == 96 ]]; then
    env -u QT_FONT_DPI CALCPI_DPI=96 "$@" || failed+=("$dpi")
  else
    QT_FONT_DPI=$dpi CALCPI_DPI=$dpi "$@" || failed+=("$dpi")
  fi
done
if ((${#failed[@]})); then
  echo "failed at ${failed[*]} dpi"
  exit 1
fi
