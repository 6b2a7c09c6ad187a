# Sourced by the scripts that start the program and look for its window: what they need of the
# main window they read from its form description, never a copy of it.
#
# form_value NAME       a property of the form itself (those before its first control): a
#                       string's text, or a number or name as written (PixelsPerInch, Caption)
# form_caption_pattern  the window's caption as a whole-name pattern for xdotool search --name
form_description="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/res/CalcPIForm.form"

form_value() {
    awk -v name="$1" '
        /^[[:space:]]*object[[:space:]]/ { if (++objects > 1) exit }
        objects == 1 && $1 == name && $2 == "=" {
            sub(/^[^=]*=[[:space:]]*/, ""); sub(/[[:space:]]*$/, "")
            if (sub(/^"/, "")) { sub(/"$/, ""); gsub(/\\"/, "\""); gsub(/\\\\/, "\\") }
            print; exit
        }' "$form_description"
}

form_caption_pattern() {
    printf '^%s$\n' "$(form_value Caption | sed 's/[][\.*^$+?(){}|]/\\&/g')"
}
