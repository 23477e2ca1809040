#!/usr/bin/env bash
# The .M sequencer held to songs the format's own compiler makes (a black box, built outside the
# tree as its README says), as the chips are held to Debian's mame:
#   1. our writer: the demo songs' text compiled by that compiler must give our demo songs' bytes;
#   2. the sequencer: test songs (FM and SSG notes across the octaves, both tempo forms, tempo
#      changes, a local loop) rendered by music-render, each note's pitch in cents against equal
#      temperament and its onset in ms against the ticks the MML gives, and the worst of each;
#   3. the figures: a song using every FM and SSG part against the VGM music-render exports from
#      it (CPU of the same render, goal: at most 5 % more), its rendering speed (goal: 100x real
#      time or more), and play request to first sample through the installed driver (goal: 50 ms).
# Nothing the compiler makes is kept in the tree; the scratch folder is removed at the end.
#   MML_COMPILER=/path/to/the/built/compiler bench/music/m_songs.sh
#   TAVRIX_BUILD_DIR=dir    the build to use (default build/)
#   M_SONGS_KEEP=dir        keeps the songs, texts and renders in dir
#   M_SONGS_SECONDS=n       length of the figures' renders (default 120)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TAVRIX_BUILD_DIR:-build}
seconds=${M_SONGS_SECONDS:-120}
compiler=${MML_COMPILER:-}
if [ -z "$compiler" ] || [ ! -x "$compiler" ]; then
  echo "m_songs: set MML_COMPILER to the format's own compiler, built outside the tree" >&2
  exit 2
fi
compiler=$(cd "$(dirname "$compiler")" && pwd)/$(basename "$compiler")
cmake --build "$build" -j4 --target music-render demo-music-files m-song-notes music_bench >/dev/null
build=$(cd "$build" && pwd)
render="$build/host/music_driver/music-render"
notes="$build/bench/music/m-song-notes"
demo_music="$build/host/music_driver/demo_music/demo-music"

scratch=${M_SONGS_KEEP:-$(mktemp -d)}
[ -n "${M_SONGS_KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/writer" "$scratch/ours" "$scratch/songs"

# Compiles NAME.MML in its folder into NAME.M; the compiler's own messages are Shift-JIS.
compile() {
  local folder=$1 name=$2
  rm -f "$folder/$name.M"
  (cd "$folder" && env -u USER -u COMPOSER -u ARRANGER timeout 60 "$compiler" "$name.MML" > "$name.log" 2>&1) || true
  [ -s "$folder/$name.M" ]
}

echo "== our writer against the format's own compiler (the demo songs)"
"$demo_music" --song-texts "$scratch/writer"
"$demo_music" "$scratch/ours"
for text in "$scratch"/writer/*.MML; do
  name=$(basename "$text" .MML)
  if ! compile "$scratch/writer" "$name"; then
    echo "  $name.M: the compiler made nothing (see $scratch/writer/$name.log)"
  elif cmp -s "$scratch/writer/$name.M" "$scratch/ours/$name.M"; then
    echo "  $name.M: identical, $(stat -c %s "$scratch/ours/$name.M") bytes"
  else
    echo "  $name.M: differs: $(cmp "$scratch/writer/$name.M" "$scratch/ours/$name.M" | head -n 1)"
  fi
done

echo "== the sequencer against compiled test songs: each note's pitch and onset"
"$notes" write "$scratch/songs"
plays_m=1
for text in "$scratch"/songs/*.MML; do
  name=$(basename "$text" .MML)
  compile "$scratch/songs" "$name" || { echo "  $name: the compiler made nothing"; continue; }
  [ -s "$scratch/songs/$name.notes" ] || continue
  echo "$name:"
  if ! "$render" "$scratch/songs/$name.M" -o "$scratch/songs/$name.wav" > "$scratch/songs/$name.render" 2>&1; then
    echo "  music-render does not play it: $(tail -n 1 "$scratch/songs/$name.render")"
    plays_m=0
    continue
  fi
  "$notes" check "$scratch/songs/$name.wav" "$scratch/songs/$name.notes" || true
done

echo "== figures: every FM and SSG part ($seconds s)"
all="$scratch/songs/ALLPARTS.M"
if [ "$plays_m" = 0 ] || [ ! -s "$all" ]; then
  echo "  music-render does not play .M songs yet: no figures"
  exit 0
fi
line=$("$render" "$all" -o "$scratch/all.wav" -t "$seconds")
echo "  rendering speed: ${line##*(}" | sed 's/)$//'
# The least CPU of five runs of the same render, in seconds (the machine may be shared).
least_cpu() {
  local best=""
  for run in 1 2 3 4 5; do
    local used
    used=$("$notes" cpu "$render" "$@") || return 1
    if [ -z "$best" ] || awk -v a="$used" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$used; fi
  done
  echo "$best"
}
# The seconds of sound a render line reports ("OUT.wav: 120.000 s of ...").
rendered_seconds() { sed -n 's/^[^:]*: \([0-9.]*\) s of.*/\1/p' <<< "$1"; }
exported=0
if "$render" "$all" -o "$scratch/ALLPARTS.vgm" > "$scratch/export.txt" 2>&1 &&
   [ "$(head -c 4 "$scratch/ALLPARTS.vgm" 2>/dev/null)" = "Vgm " ] &&
   log_line=$("$render" "$scratch/ALLPARTS.vgm" -o "$scratch/log.wav" -t "$seconds" 2>&1); then
  exported=1
fi
if [ "$exported" = 1 ]; then
  song_seconds=$(rendered_seconds "$line")
  log_seconds=$(rendered_seconds "$log_line")
  song_cpu=$(least_cpu "$all" -o "$scratch/all.wav" -t "$seconds")
  log_cpu=$(least_cpu "$scratch/ALLPARTS.vgm" -o "$scratch/log.wav" -t "$seconds")
  # Per second of sound, in case the exported log plays a different length.
  awk -v song="$song_cpu" -v exported="$log_cpu" -v ss="$song_seconds" -v ls="$log_seconds" 'BEGIN {
    a = ss > 0 ? song / ss : 0; b = ls > 0 ? exported / ls : 0
    printf "  CPU of the render: .M %.3f s for %.1f s of sound, its exported VGM %.3f s for %.1f s: %+.1f %% a second of sound (goal: at most +5 %%)\n", song, ss, exported, ls, (b > 0 ? 100 * (a / b - 1) : 0)
    if (song > 0) printf "  rendering speed by that CPU (the wall-clock figure above depends on the load): %.0fx real time\n", ss / song
  }'
else
  echo "  music-render does not export the .M as a VGM yet (it wrote no VGM log): no CPU comparison"
fi
echo "  through the installed driver (music_bench, SDL's disk driver):"
"$build/bench/music/music_bench" 3 "$all" | sed -n '/^HEAVY/,$p' | sed 's/^/  /'
