# Sourced by the screenshot scripts. frame_of WINDOW prints the window manager's frame around
# WINDOW: the outermost window below the root that holds it.
frame_of() {
    local frame="$1" tree parent root
    while :; do
        tree="$(xwininfo -tree -id "$frame")"
        parent="$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
        root="$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
        [[ -z "$parent" || "$parent" == "$root" ]] && break
        frame="$parent"
    done
    echo "$frame"
}
