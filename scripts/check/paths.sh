#!/usr/bin/env bash
# The digit routine's path checks (CTest's label "paths" in the portable build, tests/CMakeLists.txt):
# the path this CPU picks, and under qemu-x86_64 posing as CPUs that lack AVX-512 (Haswell) and
# AVX2 (Nehalem), the paths those CPUs pick, with their digits. Needs the portable preset built.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec ctest --preset paths
