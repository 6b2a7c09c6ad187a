#!/usr/bin/env bash
# Starts the native program on a virtual screen with an accessibility bus of its own and reads
# its controls' names through AT-SPI, as a screen reader would (accessible_names.py).
#
#   CheckAccessibleNames.sh PROGRAM FORM_DESCRIPTION FORM_QUERY
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1" form="$2" form_query="$3"
export program form form_query here
exec bash "$here/../../scripts/with-display.sh" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>/dev/null &
    app=$!
    status=0
    /usr/bin/python3 "$here/accessible_names.py" "$(basename "$program")" "$form" "$form_query" || status=$?
    kill "$app" "$launcher" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    exit "$status"
'
