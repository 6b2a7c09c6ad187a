#!/usr/bin/env bash
# Installs what building and running the program needs, builds it and starts it:
#   run.sh [linux]   the native Linux program (the default), installing only what it needs
#   run.sh windows   the Windows program under Wine (in a prefix inside the build tree, with the
#                    fonts its window names), installing what building it needs
# Without a DISPLAY it starts a virtual screen of its own (Xvfb with icewm) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
platform="${1:-linux}"
case "$platform" in
  linux)
    bash scripts/setup.sh run
    program=(build/linux/ui/calcpi)
    ;;
  windows)
    bash scripts/setup.sh
    program=(bash scripts/lib/wine-run.sh build/windows/ui/CalcPI.exe)
    ;;
  *)
    echo "usage: run.sh [linux|windows]" >&2
    exit 2
    ;;
esac

cmake --preset "$platform" >/dev/null
cmake --build --preset "$platform" --target CalcPI

if [[ -n "${DISPLAY:-}" ]]; then
    exec "${program[@]}"
fi
echo "No DISPLAY: starting the program on a virtual screen (Xvfb with icewm); its display is"
echo "printed below. Look at it with a VNC server on that display, or use scripts/docs/screenshot.sh $platform."
exec bash scripts/lib/with-display.sh bash -c 'echo "DISPLAY=$DISPLAY"; exec "$@"' bash "${program[@]}"
