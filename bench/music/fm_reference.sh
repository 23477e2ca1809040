#!/usr/bin/env bash
# The reference comparison of our OPN family chips: one generated VGM per feature, rendered by
# music-render and by Debian's mame (its vgmplay system, as a black box), compared per
# one-second segment: pitch difference in cents, level difference in dB, and the correlation
# of the log-magnitude spectrograms. Goals: within 2 cents, within 1 dB, at least 0.97.
# Two passes. The first runs the reference as it stands: its chips' output reaches its 48 kHz file
# through its own resampling, which leaves images of every tone about 50 dB down and folds the
# SSG's upper harmonics back into the band. The second, the chips' pass, records the reference at
# 384 kHz and takes that to 48 kHz through the resampler our decoder uses: the reference holds
# each chip sample and averages that over each output sample, so at this rate its images and
# folds lie far above the band (at 192 kHz some still fold back; at 768 kHz nothing changes) and
# what is left is its hold's gentle fall towards the top of the band, at most 1.8 dB at 20 kHz.
# Then a probe meets single FM notes with the reference sample for sample (fm-sample-probe).
#   bench/music/fm_reference.sh            uses build/ (TAVRIX_BUILD_DIR to change it)
#   FM_REFERENCE_KEEP=dir                  keeps the files and renders in dir
#   FM_REFERENCE_SEGMENTS=1                prints every segment, not only each file's worst
#   FM_REFERENCE_ONLY=regex                compares only the files whose names match (no probe)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TAVRIX_BUILD_DIR:-build}
mame=/usr/games/mame

if [ ! -x "$mame" ]; then
  echo "fm_reference: installing Debian's mame (the reference)"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends mame
fi
cmake --build "$build" -j4 --target music-render fm-feature-files fm-compare fm-sample-probe >/dev/null

scratch=${FM_REFERENCE_KEEP:-$(mktemp -d)}
[ -n "${FM_REFERENCE_KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files" "$scratch/reference" "$scratch/ours" "$scratch/rom/vgmplay" "$scratch/home"
# The reference will not start without these ROM files; stand-ins of 80h bytes do. Its rhythm ROM
# is our own drum image, the one our chips play: both sides play the same drums.
fill() { head -c "$2" /dev/zero | tr '\0' '\200' > "$scratch/rom/vgmplay/$1"; }
fill ym2413_instruments.bin 144
fill dl-1425.bin 24576

"$build/bench/music/fm_reference/fm-feature-files" "$scratch/files"
if [ -n "${FM_REFERENCE_ONLY:-}" ]; then
  grep -E "^(${FM_REFERENCE_ONLY}) " "$scratch/files/features.txt" > "$scratch/files/chosen.txt" || true
  mv "$scratch/files/chosen.txt" "$scratch/files/features.txt"
fi
cp "$scratch/files/rhythm.rom" "$scratch/rom/vgmplay/ym2608_adpcm_rom.bin"
render="$build/host/music_driver/music-render"
compare="$build/bench/music/fm_reference/fm-compare"
# Up to four at a time; a file with a loop plays on to its length (the others end on their own).
while read -r name seconds; do
  "$render" "$scratch/files/$name.vgm" -o "$scratch/ours/$name.wav" -r "$scratch/files/rhythm.rom" \
    -t $((seconds + 1)) > /dev/null &
  [ "$(jobs -r | wc -l)" -lt 4 ] || wait -n
done < "$scratch/files/features.txt"
wait

# A 32-bit number as the four bytes of a WAV header field.
little_endian() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }

# Runs the reference on every file, with the extra options given, and compares each with ours.
compare_all() {
  local pass=$1; shift
  local worst_lines=()
  mkdir -p "$scratch/reference/$pass"
  # The reference and the comparison of each file, up to four files at a time.
  while read -r name seconds; do
    {
      # The reference now and then dies as it exits, its recording whole but for the sizes in
      # its header: those are filled in and the recording taken.
      wav="$scratch/reference/$pass/$name.wav"
      HOME="$scratch/home" "$mame" vgmplay -rompath "$scratch/rom" -quik "$scratch/files/$name.vgm" \
        -wavwrite "$wav" -video none -sound none -nothrottle \
        -seconds_to_run $((seconds + 2)) -skip_gameinfo "$@" > "$scratch/reference/$pass/$name.log" 2>&1 || {
          size=$(stat -c %s "$wav" 2>/dev/null || echo 0)
          if [ "$size" -gt $((seconds * 4 * 44100)) ]; then
            little_endian "$((size - 8))" | dd of="$wav" bs=1 seek=4 conv=notrunc status=none
            little_endian "$((size - 44))" | dd of="$wav" bs=1 seek=40 conv=notrunc status=none
          else
            echo "fm_reference: the reference failed on $name (see $scratch/reference/$pass/$name.log)"; exit 0
          fi; }
      "$compare" "$name" "$scratch/reference/$pass/$name.wav" "$scratch/ours/$name.wav" "$seconds" > "$scratch/$pass-$name.txt"
    } &
    [ "$(jobs -r | wc -l)" -lt 4 ] || wait -n
  done < "$scratch/files/features.txt"
  wait
  while read -r name seconds; do
    [ -f "$scratch/$pass-$name.txt" ] || continue
    [ -n "${FM_REFERENCE_SEGMENTS:-}" ] && cat "$scratch/$pass-$name.txt"
    worst_lines+=("$(grep '^WORST' "$scratch/$pass-$name.txt")")
  done < "$scratch/files/features.txt"
  echo "== $pass: worst segment of each file (goals: |pitch| <= 2 cents, |level| <= 1 dB, correlation >= 0.97)"
  printf '%s\n' "${worst_lines[@]}" | tr -d ',()' | awk '
    { name = $2; pitch = $4; level = $9; corr = $14;
      ok = (pitch < 0 ? -pitch : pitch) <= 2 && (level < 0 ? -level : level) <= 1 && corr >= 0.97;
      printf "%-22s pitch %+7.2f cents (seg %s)  level %+6.2f dB (seg %s)  correlation %.4f (seg %s)  %s\n",
             name, pitch, $7, level, $12, corr, $16, ok ? "meets" : "MISSES";
      total++; met += ok }
    END { printf "%d of %d files meet every goal\n", met, total }'
  # Its alignment at the start and over its last seconds: the long file must not drift.
  grep -h "ours runs" "$scratch/$pass-music_ten_minutes.txt" 2>/dev/null || true
}

compare_all "reference-at-48kHz"
compare_all "reference-at-384kHz" -samplerate 384000

[ -z "${FM_REFERENCE_ONLY:-}" ] || exit 0

# Single FM notes met sample for sample: a clock whose chip rate is a whole 55467 Hz, the reference
# recorded at that rate. Ours is shown as it is and through the reference's own output blend
# (measured on the first case), which softens the top of the band.
echo "== sample probe: the reference sample for sample (clock 7987248, -samplerate 55467); levels against the reference"
probe="$build/bench/music/fm_reference/fm-sample-probe"
mkdir -p "$scratch/probe"
"$probe" write "$scratch/probe"
probe_one() {
  HOME="$scratch/home" "$mame" vgmplay -rompath "$scratch/rom" -quik "$scratch/probe/$1.vgm" \
    -wavwrite "$scratch/probe/$1.wav" -video none -sound none -nothrottle -seconds_to_run 1 -skip_gameinfo \
    -samplerate 55467 > "$scratch/probe/$1.log" 2>&1 || echo "fm_reference: the reference failed on $1"
}
while read -r name; do
  probe_one "$name" &
  [ "$(jobs -r | wc -l)" -lt 4 ] || wait -n
done < "$scratch/probe/probes.txt"
wait
"$probe" compare "$scratch/probe"

# How fast music-render goes on the OPNA demo tune (a minute of it, looping).
demo_music="$build/demo/music/OPNATUNE.S98"
if [ -f "$demo_music" ]; then
  echo "== music-render speed"
  "$render" "$demo_music" -o "$scratch/speed.wav" -t 60
fi
