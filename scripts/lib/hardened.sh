#!/usr/bin/env bash
# Checks that a native program carries the hardening a Debian package's programs do; says what it
# found and fails if anything is missing.
#
#   hardened.sh amd64 PROGRAM   hardening-check (devscripts): PIE, stack protector, fortified
#                               calls, read-only relocations, immediate binding, control-flow
#                               protection
#   hardened.sh arm64 PROGRAM   read with readelf, for a program this machine cannot run: PIE,
#                               read-only relocations bound at start, the BTI and pointer
#                               authentication marking (or, where the C library's start files
#                               carry none, the bti and paciasp instructions in the code), the
#                               stack protector and fortified calls by the functions it imports
#
# Control-flow protection is a marking in the program's GNU property note (CET on amd64, BTI and
# pointer authentication on arm64), which the linker sets only when every object linked carries
# it. The C library's start files (crt1.o, crti.o, crtn.o) of Debian 12 and Debian 13 carry none,
# so no program linked there is marked; then the check is that the code has what the compiler
# flags put at every function (endbr64; bti and paciasp), which the start files have none of and
# a build without the flags has next to none of.
set -euo pipefail
arch="$1"
program="$2"
case "$arch" in
  amd64)
    hardening-check --nocfprotection "$program"
    if readelf -n "$program" | grep -qE "x86 feature: .*IBT.*SHSTK"; then
        echo " Control flow protection: yes (marked IBT, SHSTK)"
    else
        pads="$(objdump -d "$program" | grep -c $'\tendbr64' || true)"
        echo " Control flow protection: not marked (the C library's start files are not); endbr64 $pads in the code"
        ((pads > 100)) || { echo "   too few: not built with -fcf-protection" >&2; exit 1; }
    fi
    ;;
  arm64)
    failed=0
    has() {  # has WHAT PATTERN TEXT
        if grep -qE "$2" <<<"$3"; then echo " $1: yes"; else echo " $1: no"; failed=1; fi
    }
    header="$(readelf -h "$program")"
    dynamic="$(readelf -d "$program")"
    segments="$(readelf -l "$program")"
    notes="$(readelf -n "$program")"
    imports="$(readelf --dyn-syms -W "$program")"
    has "Position Independent Executable" "Type: +DYN" "$header"
    has "Read-only relocations" "GNU_RELRO" "$segments"
    has "Immediate binding" "FLAGS.*BIND_NOW|FLAGS_1.*NOW" "$dynamic"
    if grep -qE "AArch64 feature: .*BTI.*PAC" <<<"$notes"; then
        echo " Branch target identification and pointer authentication: yes"
    else
        # Not marked where the C library's start files are not (Debian 12): then the code's own
        # landing pads (bti) and return address signing (paciasp) instead, which the start files
        # have none of.
        code="$(aarch64-linux-gnu-objdump -d "$program")"
        bti="$(grep -cE $'\tbti(\t|$)' <<<"$code" || true)"
        pac="$(grep -cE $'\tpaciasp' <<<"$code" || true)"
        echo " Branch target identification and pointer authentication: not marked (the C library's start files are not); bti $bti, paciasp $pac in the code"
        ((bti > 20 && pac > 10)) || { echo "   too few: not built with -mbranch-protection=standard" >&2; failed=1; }
    fi
    has "Stack protected" "__stack_chk_fail" "$imports"
    has "Fortify Source functions" "__[a-z_]+_chk@" "$imports"
    exit "$failed"
    ;;
  *)
    echo "usage: hardened.sh amd64|arm64 PROGRAM" >&2
    exit 2
    ;;
esac
