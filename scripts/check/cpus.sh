#!/usr/bin/env bash
# Runs the native program's tests that start the program (CTest's label "program", in the linux
# build) confined to one CPU and then to two; the linux stage runs them on every CPU the machine
# has. Nothing the program waits for, and nothing its tests wait for or expect, may depend on how
# many CPUs there are. A machine with fewer CPUs than a run asks for has had that run already.
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t cpus < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
for count in 1 2; do
  if ((${#cpus[@]} <= count)); then
    echo "== on $count CPU(s): the machine has ${#cpus[@]}, so the linux stage ran this"
    continue
  fi
  list=$(IFS=,; echo "${cpus[*]:0:count}")
  echo "== on $count CPU(s) (taskset -c $list)"
  taskset -c "$list" ctest --preset linux -L program
done
