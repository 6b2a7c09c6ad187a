#!/usr/bin/env bash
# Sets up what building needs, builds the Windows program and starts it under Wine (in a prefix
# inside the build tree, with the fonts its window names). Without a DISPLAY it starts a virtual
# screen of its own and says so. (scripts/run.sh starts the native Linux program.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset windows >/dev/null
cmake --build --preset windows --target CalcPI
program=build/windows/ui/CalcPI.exe

if [[ -n "${DISPLAY:-}" ]]; then
    exec bash scripts/lib/wine-run.sh "$program"
fi
echo "No DISPLAY: starting the program on a virtual screen (Xvfb with icewm); its display is"
echo "printed below. Look at it with a VNC server on that display, or use scripts/docs/screenshot.sh windows."
exec bash scripts/lib/with-display.sh bash -c 'echo "DISPLAY=$DISPLAY"; exec bash scripts/lib/wine-run.sh "$0"' "$program"
