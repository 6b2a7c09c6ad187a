#!/usr/bin/env bash
# Installs what building and running the native Linux program need (and nothing else), builds it
# and starts it. Without a DISPLAY it starts a virtual screen of its own (Xvfb with icewm) and
# says so. The Windows program under Wine: scripts/run-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run

cmake --preset linux >/dev/null
cmake --build --preset linux --target CalcPI
program=build/linux/ui/calcpi

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$program"
fi
echo "No DISPLAY: starting the program on a virtual screen (Xvfb with icewm); its display is"
echo "printed below. Look at it with a VNC server on that display, or use scripts/docs/screenshot.sh linux."
exec bash scripts/lib/with-display.sh bash -c 'echo "DISPLAY=$DISPLAY"; exec "$0"' "$program"
