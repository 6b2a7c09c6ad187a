#!/usr/bin/env bash
# Runs each fuzz target for a bounded time (seconds each, default 60) on a corpus kept in the
# build tree, and prints how many inputs ran clean. Needs the fuzz preset built.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}

fuzz() {  # name, then libFuzzer options
  local name=$1
  shift
  local corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "-- $name, ${seconds} s"
  build/fuzz/fuzz/${name}_fuzz -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/ "$@" "$corpus" 2>&1 |
    grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done|abort|runtime error' || true
  test "${PIPESTATUS[0]}" -eq 0
}

fuzz convert -max_len=48
# Seeded with the program's description and the tests' broken ones.
mkdir -p build/fuzz/corpus/form_description
cp -n res/CalcPIForm.form tests/window/forms/*.form build/fuzz/corpus/form_description/
fuzz form_description -max_len=4096 -dict=fuzz/FormDescription.dict
