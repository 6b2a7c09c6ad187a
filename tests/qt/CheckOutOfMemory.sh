#!/usr/bin/env bash
# Runs the native program out of memory on an X screen, with a little room left above what it
# holds (none to 256 kB, where a press of 9999 used to crash it): a press of "确定" with 9999 must show
# "Out of memory." in the message box, leave at most the line of two spaces in the memo, and let
# the program go on to compute 12 places and end as usual.
#
#   CheckOutOfMemory.sh PROGRAM DRIVER   (run on a screen: scripts/lib/with-display.sh)
set -uo pipefail
program="$1"
driver="$2"
expected=$'box: [Out of memory.]\nmemo: [  |]\nthen: [  |3.141592653589|]'
failed=0
for headroom in 0 128 256; do
    out="$(LD_PRELOAD="$driver" CALCPI_DRIVE_HEADROOM_KB="$headroom" timeout 60 "$program" 2>/tmp/oom-stderr.$$)"
    code=$?
    # An empty memo is as good as the line of two spaces: the failure may come before it.
    out="${out/memo: []/memo: [  |]}"
    if [[ $code -ne 0 || "$out" != "$expected" ]]; then
        echo "FAILED with $headroom kB of room: exit code $code; it showed:"
        echo "$out"
        sed 's/^/  stderr: /' /tmp/oom-stderr.$$
        failed=1
    else
        echo "ok with $headroom kB of room"
    fi
done
rm -f /tmp/oom-stderr.$$
exit "$failed"
