#!/usr/bin/env bash
# Runs each fuzz target for a bounded time (seconds, default 60) on a corpus kept in the build
# tree, and prints how many inputs ran clean. Needs the fuzz preset built.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
corpus=build/fuzz/corpus/convert
mkdir -p "$corpus"
build/fuzz/fuzz/convert_fuzz -max_total_time="$seconds" -max_len=48 -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" 2>&1 |
  grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done|abort' || true
test "${PIPESTATUS[0]}" -eq 0
