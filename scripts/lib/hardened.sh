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
# Control-flow protection on amd64 is the CET marking in the program's GNU property note, which
# the linker sets only when every object linked carries it. Debian 12's C library start files
# (crt1.o, crti.o) carry none, so no program linked on Debian 12 is marked; there the check is
# instead that the code has the landing pads -fcf-protection puts at every function (endbr64),
# far more than the few in the compiler's own start files. The same holds for the BTI and pointer
# authentication marking on arm64.
set -euo pipefail
arch="$1"
program="$2"
case "$arch" in
  amd64)
    if readelf -n /usr/lib/x86_64-linux-gnu/crt1.o 2>/dev/null | grep -q IBT; then
        hardening-check "$program"
    else
        hardening-check --nocfprotection "$program"
        pads="$(objdump -d "$program" | grep -c $'\tendbr64' || true)"
        echo " Control flow landing pads (endbr64): $pads"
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
