#!/usr/bin/env bash
# form_query on a description of its own: a form's and a control's properties of every kind, a
# string's escapes undone, the controls in order, and the exit status for what is missing or
# malformed.
#
#   CheckFormQuery.sh FORM_QUERY
set -uo pipefail
query="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/form.form" <<'FORM'
object Main: TMainForm
  Caption = "Say \"hi\" \\ 你好 "
  PixelsPerInch = 144
  BorderStyle = bsDialog
  Font.Style = [fsBold, fsItalic]
  object Name: TLabel
    Caption = "Name:"
    FocusControl = Field
  end
  object Field: TEdit
    MaxLength = -4
  end
end
FORM
printf 'object Main: TMainForm\n  Caption = "open\nend\n' >"$work/broken.form"

failures=0
expect() {  # expect WHAT EXPECTED_STATUS EXPECTED_OUTPUT ARGUMENTS...
    local what="$1" status="$2" output="$3"
    shift 3
    local got
    got="$("$query" "$@" 2>/dev/null; echo "status $?")"
    if [[ "$got" != "$output"$'\n'"status $status" && ! ( -z "$output" && "$got" == "status $status" ) ]]; then
        echo "FAIL $what: got [$got], expected [$output] and status $status"
        failures=$((failures + 1))
    fi
}
form="$work/form.form"
expect "a string" 0 'Say "hi" \ 你好 ' "$form" value Caption
expect "an integer" 0 '144' "$form" value PixelsPerInch
expect "an identifier" 0 'bsDialog' "$form" value BorderStyle
expect "a list" 0 '[fsBold, fsItalic]' "$form" value Font.Style
expect "a control's string" 0 'Name:' "$form" value Name Caption
expect "a control's negative integer" 0 '-4' "$form" value Field MaxLength
expect "a control's reference" 0 'Field' "$form" value Name FocusControl
expect "the controls" 0 $'Name\tTLabel\nField\tTEdit' "$form" controls
expect "a property only a control has" 1 '' "$form" value FocusControl
expect "a control without the property" 1 '' "$form" value Field Caption
expect "no such control" 1 '' "$form" value Nobody Caption
expect "a malformed description" 2 '' "$work/broken.form" value Caption
expect "no such file" 2 '' "$work/missing.form" value Caption
expect "a wrong command" 2 '' "$form" values Caption
[[ $failures -eq 0 ]] && echo "form_query read the description as written"
exit $((failures > 0))
