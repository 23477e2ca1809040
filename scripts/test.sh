#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice, warnings as errors: with g++
# into build/ and with clang into build-clang/.
#   scripts/test.sh              both builds
#   scripts/test.sh --sanitize   once more, with g++ under AddressSanitizer and UBSan, into build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
if [ "${1:-}" = --sanitize ]; then
  sanitize=1
  shift
fi
[ $# -eq 0 ] || { echo "usage: scripts/test.sh [--sanitize]" >&2; exit 1; }
scripts/install-deps.sh

run_suite() {
  local folder=$1 c_compiler=$2 cxx_compiler=$3
  shift 3
  echo "== $cxx_compiler: $folder"
  # A new folder uses Ninja when it is installed; an existing one keeps its generator.
  local generator=()
  if [ ! -f "$folder/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_WERROR=ON \
    -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" "$@" >/dev/null
  cmake --build "$folder" -j"$(nproc)"
  (cd "$folder" && ctest --output-on-failure -j"$(nproc)" --timeout 300)
}

if [ $sanitize = 1 ]; then
  # Any report ends the program that made it, so the test that ran it fails. Leaks are not
  # looked for: the programs end by exit from anywhere, as DOS programs do.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-sanitize gcc g++ -DTAVRIX_SANITIZE=ON
  exit 0
fi
run_suite build gcc g++
run_suite build-clang clang clang++
