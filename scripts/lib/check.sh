# Sourced by the checks that try everything and report each result as they go, failing at the
# end if any failed (scripts/check/packages.sh, scripts/check/installer.sh).
#
# check WHAT COMMAND...            runs the command, says whether it passed, and counts a
#                                  failure: $failed is 1 once any has failed (0 when sourced)
# same_text EXPECTED ACTUAL        ACTUAL is exactly EXPECTED; if not, says both
# same_output EXPECTED COMMAND...  the command's standard output is exactly EXPECTED, and it
#                                  ends with exit code 0
failed=0

check() {
    local what="$1"
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}

same_text() {
    [[ "$2" == "$1" ]] || { printf 'got: %q\nnot: %q\n' "$2" "$1"; return 1; }
}

same_output() {
    local expected="$1"
    shift
    local output code
    # The exit code rides after the output, behind a dot that also keeps its last line breaks.
    output="$("$@"; printf '.%d' "$?")"
    code="${output##*.}"
    output="${output%.*}"
    same_text "$expected" "$output" || return 1
    [[ "$code" == 0 ]] || { echo "exit code $code"; return 1; }
}
