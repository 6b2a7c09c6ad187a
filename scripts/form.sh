# Sourced by the scripts that start the program and look for its window: what they need of the
# main window they read from its form description, never a copy of it, through the program's
# own reader (form_query, tools/FormQuery.cpp, of the native build; made there when missing).
#
# form_value NAME       a property of the form itself: a string's text, or a number or name as
#                       written (PixelsPerInch, Caption)
# form_caption_pattern  the window's caption as a whole-name pattern for xdotool search --name
form_repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
form_description="$form_repo/res/CalcPIForm.form"

form_value() {
    local tool="$form_repo/build/native/tools/form_query"
    if [[ ! -x "$tool" ]]; then
        (cd "$form_repo" && cmake --preset native && cmake --build --preset native --target form_query) >&2 || return
    fi
    "$tool" "$form_description" value "$1"
}

form_caption_pattern() {
    printf '^%s$\n' "$(form_value Caption | sed 's/[][\.*^$+?(){}|]/\\&/g')"
}
