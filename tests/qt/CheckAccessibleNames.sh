#!/usr/bin/env bash
# Starts the native program on a virtual screen with an accessibility bus of its own and reaches
# it through AT-SPI, as a screen reader would, with a check of this folder: its controls' names
# (accessible_names.py), or the read-only memo (accessible_memo.py). The check is given the
# program's name and the arguments after its own.
#
#   CheckAccessibleNames.sh PROGRAM CHECK.py [ARGUMENT...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1" check="$2"
shift 2
export program here check
exec bash "$here/../../scripts/lib/with-display.sh" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>/dev/null &
    app=$!
    status=0
    /usr/bin/python3 "$here/$check" "$(basename "$program")" "$@" || status=$?
    kill "$app" "$launcher" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    exit "$status"
' check "$@"
