# Sourced by the scripts that start the program and look for its window: what they need of the
# main window they read from its form description, never a copy of it, through the program's
# own reader (form_query, tools/FormQuery.cpp).
#
# form_value NAME       a property of the form itself: a string's text, or a number or name as
#                       written (PixelsPerInch, Caption)
# form_caption_pattern  the window's caption as a whole-name pattern for xdotool search --name
form_repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
form_description="$form_repo/res/CalcPIForm.form"

form_value() {
    "$(form_query_tool)" "$form_description" value "$1"
}

# The reader of a build of this tree that has one (any build of it makes the tool), or one made
# alone in build/tools, which needs only the compiler, CMake and Ninja.
form_query_tool() {
    local tool
    for tool in "$form_repo"/build/{portable,linux,sanitize,tools}/tools/form_query; do
        [[ -x "$tool" ]] && { echo "$tool"; return; }
    done
    (cd "$form_repo" && cmake -S . -B build/tools -G Ninja -DCMAKE_BUILD_TYPE=Release &&
        cmake --build build/tools --target form_query) >&2 || return
    echo "$form_repo/build/tools/tools/form_query"
}

form_caption_pattern() {
    printf '^%s$\n' "$(form_value Caption | sed 's/[][\.*^$+?(){}|]/\\&/g')"
}
