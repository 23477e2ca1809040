#!/usr/bin/env bash
# Installs what is missing, builds, sets up the drivers and the demo playlists, and starts tavrix.
# On a terminal tavrix shows its panel; without one a short scripted run plays, presses Next and quits.
#   scripts/demo.sh [DEMO|NUMBER|SOLAN|NAME]   which playlist of build/demo/playlists (default DEMO)
#   TAVRIX_BUILD_DIR=dir          build directory (default: build)
#   TAVRIX_DEMO_SKIP_BUILD=1      use the build as it is
set -euo pipefail
cd "$(dirname "$0")/.."
playlist_name=${1:-DEMO}

# What the demo runs, and nothing else (no tests, fuzz targets or benchmarks): the two programs
# with the manual, the music driver under its row names, the companion, the mouse driver and the
# demo music with its playlists.
demo_targets=(tavrix quenda music-driver-rows companion-installed mouse-driver-installed demo-music-files)

if [ "${TAVRIX_DEMO_SKIP_BUILD:-0}" != 1 ]; then
  scripts/install-deps.sh
  scripts/build.sh "${demo_targets[@]}"
fi

build_dir=$(cd "${TAVRIX_BUILD_DIR:-build}" && pwd)
tavrix="$build_dir/player/tavrix"
[ -x "$tavrix" ] || { echo "demo: $tavrix is not built" >&2; exit 1; }

# The first executable of that name in the build tree, or nothing.
built_program() {
  find "$build_dir/host" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1
}

demo_dir="$build_dir/demo"           # drive D:
drivers="$demo_dir/drivers"          # D:\DRIVERS, where mp.cfg points every row
music="$demo_dir/music"              # drive M:, the playlists' path
playlists="$demo_dir/playlists"      # drive P:
mkdir -p "$drivers" "$music" "$playlists"

# The music driver under its row names comes from the build; until it is there the driver double
# stands in (it plays nothing).
driver=$(built_program music-driver)
companion=$(built_program companion)
mouse=$(built_program mouse-driver)
if [ -z "$driver" ] || [ ! -e "$drivers/KIVRA.COM" ]; then
  echo "demo: the music driver is not built; the test double stands in and plays silently"
  driver=$(built_program driver-double)
  companion=$(built_program companion-double)
  mouse=$(built_program mouse-double)
  [ -n "$driver" ] || { echo "demo: no music driver program was built" >&2; exit 1; }
  for row in SOLANV3.EXE KIVRA.COM TOLMA.COM PERDIX.COM VANTO.COM QUILLO.COM; do
    ln -sfn "$driver" "$drivers/$row"
  done
fi
[ -e "$drivers/razeva3ru.exe" ] || { [ -n "$companion" ] && ln -sfn "$companion" "$drivers/razeva3ru.exe"; }
[ -e "$drivers/MOUSE.COM" ] || { [ -n "$mouse" ] && ln -sfn "$mouse" "$drivers/MOUSE.COM"; }

if [ -f "$demo_dir/mp.cfg" ]; then
  cp "$demo_dir/mp.cfg" "$build_dir/player/mp.cfg"
else
  printf '%s=D:\\DRIVERS\r\n' SOLANV3 KIVRA TOLMA PERDIX VANTO QUILLO MOUSE > "$build_dir/player/mp.cfg"
fi

playlist="$playlists/$playlist_name.MDF"
if [ ! -f "$playlist" ]; then
  [ "$playlist_name" = DEMO ] || { echo "demo: there is no playlist $playlist" >&2; exit 1; }
  # No demo music built: a stand-in list for the double.
  for song in OPENING.MOD FIELD.MOD ENDING.MOD; do [ -e "$music/$song" ] || : > "$music/$song"; done
  printf '[states]\r\ngametitle = TAVRIX-Demo\r\npath = M:\\\r\ndriver = KIVRA.COM\r\ntime = 0:30\r\nfade_time = 3\r\n[files]\r\nOPENING.MOD : Opening\r\nFIELD.MOD : Field\r\nENDING.MOD : Ending\r\n' > "$playlist"
fi

export PC98_DRIVES="D=$demo_dir;M=$music;P=$playlists"
# No PC98_RESIDENCY: each run is a PC-9801 of its own, with a registry it removes at its end.
unset PC98_RESIDENCY
# On C: at the host root, so that host paths mean themselves.
cd /

if [ -t 0 ] && [ -t 1 ]; then
  echo "demo: starting tavrix on $playlist_name.MDF (Esc or POWER quits; the manual is $build_dir/player/README.DOC)"
  exec "$tavrix" "P:\\$playlist_name.MDF"
fi

echo "demo: no terminal here; running a short scripted demo instead (plays, presses Next, quits)"
scenario="$demo_dir/demo.scenario"
cat > "$scenario" <<'SCENARIO'
at 3 key Enter
at 12 key Right
at 20 snapshot demo-panel
at 21 key Esc
SCENARIO
rm -f "$demo_dir/demo-panel.txt"
status=0
PC98_FRONT=headless PC98_SCENARIO="$scenario" PC98_SNAPSHOT_DIR="$demo_dir" \
  "$tavrix" "P:\\$playlist_name.MDF" || status=$?
if [ -f "$demo_dir/demo-panel.txt" ]; then
  echo "demo: the panel 20 seconds in:"
  sed -n '1,25p' "$demo_dir/demo-panel.txt"
fi
echo "demo: tavrix ended with status $status"
exit "$status"
