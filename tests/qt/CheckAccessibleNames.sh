#!/usr/bin/env bash
# Starts the native program on a virtual screen with an accessibility bus of its own and reads
# its controls' names through AT-SPI, as a screen reader would (accessible_names.py).
#
#   CheckAccessibleNames.sh PROGRAM FORM_DESCRIPTION
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1" form="$2"
export program form here
exec bash "$here/../../scripts/lib/with-display.sh" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>/dev/null &
    app=$!
    status=0
    /usr/bin/python3 "$here/accessible_names.py" "$(basename "$program")" "$form" || status=$?
    kill "$app" "$launcher" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    exit "$status"
'
