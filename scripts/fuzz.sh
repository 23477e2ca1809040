#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_playlist_reader fuzz_config_reader fuzz_s98_log_reader fuzz_vgm_log_reader fuzz_m_song_companion_reader fuzz_m_song_reader fuzz_pcm_bank_reader demo-music

# The register logs are seeded with the demo tunes our own code writes, plain and packed.
seed_music=$(mktemp -d)
trap 'rm -rf "$seed_music"' EXIT
"$build/host/music_driver/demo_music/demo-music" "$seed_music"
mkdir -p "$build/fuzz-corpus/s98_log" "$build/fuzz-corpus/vgm_log" "$build/fuzz-corpus/m_song_companion" "$build/fuzz-corpus/m_song"
cp -n "$seed_music"/*.S98 "$build/fuzz-corpus/s98_log/" 2>/dev/null || true
cp -n "$seed_music"/*.VGM "$seed_music"/*.VGZ "$build/fuzz-corpus/vgm_log/" 2>/dev/null || true
# The .M songs' companions are seeded with the demo songs' ADPCM bank and voice file.
cp -n "$seed_music"/*.PPC "$seed_music"/*.FF "$build/fuzz-corpus/m_song_companion/" 2>/dev/null || true
# The .M songs themselves with the demo's songs of our own writer (and fuzz/seeds/m_song).
cp -n "$seed_music"/*.M "$build/fuzz-corpus/m_song/" 2>/dev/null || true
# The PCM banks with the demo songs' own banks beside the hand-made ones (fuzz/seeds/pcm_bank).
mkdir -p "$build/fuzz-corpus/pcm_bank"
cp -n "$seed_music"/*.P86 "$seed_music"/*.PZI "$build/fuzz-corpus/pcm_bank/" 2>/dev/null || true
[ -e "$build/fuzz-corpus/vgm_log/FMTUNE.VGZ" ] || gzip -c "$seed_music/FMTUNE.VGM" > "$build/fuzz-corpus/vgm_log/FMTUNE.VGZ"

for reader in playlist config s98_log vgm_log m_song_companion m_song pcm_bank; do
  corpus="$build/fuzz-corpus/$reader"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$reader" ] && cp -n fuzz/seeds/"$reader"/* "$corpus"/ 2>/dev/null || true
  max_len=4096
  case "$reader" in *_log | m_song) max_len=32768 ;; m_song_companion | pcm_bank) max_len=16384 ;; esac
  echo "== fuzz_${reader}_reader for ${seconds}s"
  "$build/fuzz/fuzz_${reader}_reader" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -artifact_prefix="$build/" "$corpus"
done
