#!/usr/bin/env bash
# Configures build/ and builds everything, or only the targets named.
#   scripts/build.sh                   everything: programs, tests, benchmarks
#   scripts/build.sh tavrix quenda     only those targets (and what they need)
# A new build/ uses Ninja when it is installed (it spends far less time between compiler runs
# than make); an existing build/ keeps the generator it was made with.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build -j"$(nproc)"
else
  cmake --build build -j"$(nproc)" --target "$@"
fi
