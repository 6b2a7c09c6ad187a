#!/usr/bin/env bash
# Runs the digit routine's path check (tests/tools/PathCheck.cpp) natively, expecting the path
# this CPU's flags call for, and under qemu-user posing as CPUs that lack AVX-512 (Haswell:
# AVX2 with FMA) and AVX2 (Nehalem: SSE2 only), so that the choice those CPUs make, and its
# digits, are tested on any machine. Needs the portable preset built.
set -euo pipefail
cd "$(dirname "$0")/../.."
check=build/portable/tests/spigot_path_check

flags=$(grep -m1 '^flags' /proc/cpuinfo)
if [[ $flags =~ (^| )avx512f( |$) ]]; then native=avx512
elif [[ $flags =~ (^| )avx2( |$) && $flags =~ (^| )fma( |$) ]]; then native=avx2
else native=sse2
fi

run() {  # what to expect, then the command
  local expect=$1
  shift
  echo "-- $* (expects $expect)"
  # qemu names the model's features its emulation lacks (TSX, x2APIC, ...); none matters here.
  "$@" "$expect" 2> >(grep -v "TCG doesn't support requested feature" >&2)
}
run "$native" "$check"
run avx2 qemu-x86_64 -cpu Haswell "$check"
run sse2 qemu-x86_64 -cpu Nehalem "$check"
