#!/usr/bin/env bash
# Starts the native program on a virtual screen with an accessibility bus of its own and reaches
# it through AT-SPI, as a screen reader would: reads its controls' names (accessible_names.py),
# or runs another check of this folder against it (as accessible_memo.py).
#
#   CheckAccessibleNames.sh PROGRAM FORM_DESCRIPTION [CHECK.py]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1" form="$2" check="${3:-accessible_names.py}"
export program form here check
exec bash "$here/../../scripts/with-display.sh" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>/dev/null &
    app=$!
    status=0
    /usr/bin/python3 "$here/$check" "$(basename "$program")" "$form" || status=$?
    kill "$app" "$launcher" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    exit "$status"
'
