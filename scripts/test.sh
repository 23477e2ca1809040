#!/usr/bin/env bash
# Installs what is missing, checks that every C++ source follows .clang-format, then builds and
# runs every test twice, warnings as errors: with g++ into build/ and with clang into build-clang/.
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
echo "== formatting"
scripts/format.sh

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
  # A report ends the program that made it with status 86, which no test expects, and is kept
  # in build-sanitize/sanitizer-reports/; their summaries are listed at the end. (A test that
  # crashes a decoder on purpose leaves a SEGV report of its own.)
  reports=$PWD/build-sanitize/sanitizer-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  export ASAN_OPTIONS=exitcode=86:log_path=$reports/asan
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86:log_path=$reports/ubsan
  run_suite build-sanitize gcc g++ -DTAVRIX_SANITIZE=ON
  echo "== sanitizer reports: $(find "$reports" -type f | wc -l)"
  grep -h '^SUMMARY' "$reports"/* 2>/dev/null || true
  exit 0
fi
run_suite build gcc g++
run_suite build-clang clang clang++
