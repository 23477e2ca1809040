#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice, warnings as errors: with g++
# into build/ and with clang into build-clang/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

run_suite() {
  local folder=$1 c_compiler=$2 cxx_compiler=$3
  echo "== $cxx_compiler: $folder"
  # A new folder uses Ninja when it is installed; an existing one keeps its generator.
  local generator=()
  if [ ! -f "$folder/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_WERROR=ON \
    -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" >/dev/null
  cmake --build "$folder" -j"$(nproc)"
  (cd "$folder" && ctest --output-on-failure -j"$(nproc)" --timeout 300)
}

run_suite build gcc g++
run_suite build-clang clang clang++
