#!/usr/bin/env bash
# Runs the native program under a real screen reader, Orca, on a virtual screen with an
# accessibility bus and a speech server of their own, and walks through the task with the
# keyboard as a blind user would (screen_reader.py). Speech goes to speech-dispatcher's dummy
# output, which says nothing; what Orca would say is read from its debug output.
#
#   CheckScreenReader.sh PROGRAM FORM_DESCRIPTION FORM_QUERY
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export program="$1" form="$2" form_query="$3" here

# A home of its own, so that no settings of the user's (Orca's, speech-dispatcher's) take part.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/speech-dispatcher"
cat >"$home/.config/speech-dispatcher/speechd.conf" <<'EOF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
EOF
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
# Orca's own words in English, so that its role names are the ones the check knows.
export LANG=C.UTF-8 LANGUAGE= LC_ALL=

bash "$here/../../scripts/lib/with-display.sh" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" 2>/dev/null &
    speech=$!
    status=0
    /usr/bin/python3 "$here/screen_reader.py" "$program" "$form" "$form_query" || status=$?
    kill "$speech" "$launcher" 2>/dev/null || true
    exit "$status"
'
