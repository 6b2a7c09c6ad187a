# Sourced by the checks that mount and chroot (scripts/check/debian13.sh, debian-source.sh,
# apt.sh). Such a check runs as root, through sudo for a user who is not, in a mount namespace of
# its own, so that every mount it makes goes with it however it ends. It opens with
#
#     source scripts/lib/root-namespace.sh
#     if [[ "${1:-}" != --inside-namespace ]]; then
#         ...what it does first, as the user who runs it...
#         rerun_as_root_in_namespace ARGUMENTS...
#     fi
#     shift
#
# rerun_as_root_in_namespace ARGUMENTS...: installs what the checks need (scripts/setup.sh), then
# runs the calling script again as root in a mount namespace of its own, as
# `SCRIPT --inside-namespace ARGUMENTS...`, with SOURCE_DATE_EPOCH (the caller's, or the time of
# HEAD's commit), and ends with its exit code. The calling shell lives on meanwhile, so that a
# lock it holds is held for the whole run.
rerun_as_root_in_namespace() {
    local as_root=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null ||
            { echo "$(basename "$0") mounts and chroots: run it as root, or install sudo" >&2; exit 1; }
        as_root=(sudo)
    fi
    bash scripts/setup.sh
    "${as_root[@]}" env SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}" \
        unshare --mount --propagation private bash "$0" --inside-namespace "$@"
    exit
}
