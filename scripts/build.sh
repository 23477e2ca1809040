#!/usr/bin/env bash
# Configures build/ and builds everything, or only the targets named.
#   scripts/build.sh                   everything: programs, tests, benchmarks
#   scripts/build.sh tavrix quenda     only those targets (and what they need)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build -j"$(nproc)"
else
  cmake --build build -j"$(nproc)" --target "$@"
fi
