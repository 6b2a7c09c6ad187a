#!/usr/bin/env bash
# Signs a Windows program or installer with Authenticode (osslsigncode, SHA-256), with the
# certificate and key of the PKCS#12 file CALCPI_AUTHENTICODE_PFX names, opened with the password
# in CALCPI_AUTHENTICODE_PASSWORD (none if unset). The password reaches osslsigncode through a
# pipe from the shell's own printf: never on a command line, in a file or in the output. The
# signing time is SOURCE_DATE_EPOCH's where it is set, so that a file signed twice gives the same
# bytes.
#
#   authenticode.sh IN OUT
set -euo pipefail
in="$1"
out="$2"
: "${CALCPI_AUTHENTICODE_PFX:?authenticode.sh: CALCPI_AUTHENTICODE_PFX names no PKCS#12 file}"
when=()
[[ -n "${SOURCE_DATE_EPOCH:-}" ]] && when=(-time "$SOURCE_DATE_EPOCH")
rm -f "$out"
printf '%s' "${CALCPI_AUTHENTICODE_PASSWORD:-}" |
    osslsigncode sign -pkcs12 "$CALCPI_AUTHENTICODE_PFX" -readpass - -h sha256 \
        -n CalcPI -i https://calcpi.example.org/ "${when[@]}" -in "$in" -out "$out" >/dev/null
