# Sourced by the Wayland checks. design_size FORM_QUERY FORM: the client size the form's design
# asks for at 96 dpi, Qt's logical density on Wayland, in $width and $height.
design_size() {
    local dpi
    dpi="$("$1" "$2" value PixelsPerInch)"
    width=$(( ($("$1" "$2" value ClientWidth) * 96 + dpi / 2) / dpi ))
    height=$(( ($("$1" "$2" value ClientHeight) * 96 + dpi / 2) / dpi ))
}
