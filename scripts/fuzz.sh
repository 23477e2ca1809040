#!/usr/bin/env bash
# Builds the libFuzzer targets of the playlist and mp.cfg readers with clang and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_playlist_reader fuzz_config_reader
for reader in playlist config; do
  corpus="$build/fuzz-corpus/$reader"
  mkdir -p "$corpus"
  cp -n fuzz/seeds/"$reader"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_${reader}_reader for ${seconds}s"
  "$build/fuzz/fuzz_${reader}_reader" -max_total_time="$seconds" -max_len=4096 -timeout=10 -artifact_prefix="$build/" "$corpus"
done
