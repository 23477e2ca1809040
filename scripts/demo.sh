#!/usr/bin/env bash
# Installs what is missing, builds, sets up a driver directory and demo playlist, and starts tavrix.
# On a terminal tavrix shows its panel; without one a short scripted run plays, presses Next and quits.
#   TAVRIX_BUILD_DIR   build directory (default: build)
#   TAVRIX_DEMO_SKIP_BUILD=1   use the build as it is
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

if [ "${TAVRIX_DEMO_SKIP_BUILD:-0}" != 1 ]; then
  scripts/install-deps.sh
  scripts/build.sh
fi

build_dir=$(cd "${TAVRIX_BUILD_DIR:-build}" && pwd)
tavrix="$build_dir/player/tavrix"
[ -x "$tavrix" ] || { echo "demo: $tavrix is not built" >&2; exit 1; }

# The first executable of that name in the build tree, or nothing.
built_program() {
  find "$build_dir/host" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1
}

demo_dir="$build_dir/demo"
station="$demo_dir/station"       # the driver directory mp.cfg points at (drive D:)
mkdir -p "$station" "$demo_dir/residency"

driver=$(built_program music-driver)
companion=$(built_program companion)
mouse=$(built_program mouse-driver)
if [ -z "$driver" ]; then
  driver=$(built_program driver-double)
  companion=$(built_program companion-double)
  mouse=$(built_program mouse-double)
  echo "demo: the music driver is not built; the test double stands in and plays silently"
fi
[ -n "$driver" ] || { echo "demo: no music driver program was built" >&2; exit 1; }
for row in SOLANV3.EXE KIVRA.COM TOLMA.COM PERDIX.COM VANTO.COM QUILLO.COM; do
  ln -sfn "$driver" "$station/$row"
done
[ -n "$companion" ] && ln -sfn "$companion" "$station/razeva3ru.exe"
[ -n "$mouse" ] && ln -sfn "$mouse" "$station/MOUSE.COM"

cat > "$build_dir/player/mp.cfg" <<CFG
; drivers of the demo: $station is drive D:
SOLANV3=D:\\STATION
KIVRA=D:\\STATION
TOLMA=D:\\STATION
PERDIX=D:\\STATION
VANTO=D:\\STATION
QUILLO=D:\\STATION
MOUSE=D:\\STATION
CFG

# The demo music the build made; without it, a few stand-in files for the double.
music_dir=""
for candidate in "$demo_dir/music" "$demo_dir"; do
  if [ -d "$candidate" ] && find "$candidate" -maxdepth 1 -type f \( -iname '*.mod' -o -iname '*.s3m' \
       -o -iname '*.xm' -o -iname '*.it' -o -iname '*.vgm' -o -iname '*.nsf*' \) | grep -q .; then
    music_dir="$candidate"
    break
  fi
done
if [ -z "$music_dir" ]; then
  music_dir="$demo_dir/standin"
  mkdir -p "$music_dir"
  for song in OPENING.MOD FIELD.MOD ENDING.MOD; do : > "$music_dir/$song"; done
fi

playlist=$(find "$demo_dir" -maxdepth 3 -type f -iname '*.mdf' ! -path "$station/*" 2>/dev/null | sort | head -n 1)
if [ -z "$playlist" ]; then
  playlist="$demo_dir/DEMO.MDF"
  {
    printf '[states]\r\ngametitle = TAVRIX-Demo\r\npath = M:\\\r\ndriver = TOLMA.COM\r\n'
    printf 'time = 0:30\r\nfade_time = 3\r\n[files]\r\n'
    find "$music_dir" -maxdepth 1 -type f \( -iname '*.mod' -o -iname '*.s3m' -o -iname '*.xm' -o -iname '*.it' \
        -o -iname '*.vgm' -o -iname '*.nsf*' \) -printf '%f\n' | sort | head -n 120 | while read -r name; do
      printf '%s : %s\r\n' "$name" "${name%.*}"
    done
  } > "$playlist"
fi

export PC98_DRIVES="D=$demo_dir;M=$music_dir"
export PC98_RESIDENCY="$demo_dir/residency"

if [ -t 0 ] && [ -t 1 ]; then
  echo "demo: starting tavrix on $playlist (Esc or POWER quits)"
  exec "$tavrix" "$playlist"
fi

echo "demo: no terminal here; running a short scripted demo instead (plays, presses Next, quits)"
scenario="$demo_dir/demo.scenario"
cat > "$scenario" <<'SCENARIO'
at 3 key Enter
at 12 key Right
at 20 snapshot demo-panel
at 21 key Esc
SCENARIO
status=0
PC98_FRONT=headless PC98_SCENARIO="$scenario" PC98_SNAPSHOT_DIR="$demo_dir" "$tavrix" "$playlist" || status=$?
if [ -f "$demo_dir/demo-panel.txt" ]; then
  echo "demo: the panel 20 seconds in:"
  sed -n '1,25p' "$demo_dir/demo-panel.txt"
fi
echo "demo: tavrix ended with status $status"
exit "$status"
