#!/usr/bin/env bash
# Host time of the real tavrix playing a 120-song list of 3:00 songs in random order with
# Repeat All for 1, 3 and 6 hours of virtual time, with the driver and mouse doubles as the
# outside programs (every song start and fade is a host process). Prints figures only.
# Usage: bench/control/real_player_bench.sh [build directory]
set -euo pipefail
source "$(dirname "$0")/built_programs.sh"

root=$(mktemp -d /tmp/tavrix-bench-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/a/DRV" "$root/a/DOS" "$root/b/MUSIC" "$root/prog"
mkdir -m 700 "$root/registry"
cp "$player" "$root/prog/TAVRIX.EXE"
cp "$driver" "$root/a/DRV/KIVRA.COM"
cp "$mouse" "$root/a/DOS/MOUSE.COM"
{
  printf '[states]\ngametitle = BENCH\npath = B:\\MUSIC\ndriver = KIVRA.COM\ntime = 3:00\n[files]\n'
  for song in $(seq 1 120); do
    printf 'SONG%d.M : Song %d\n' "$song" "$song"
    : > "$root/b/MUSIC/SONG$song.M"
  done
} > "$root/BENCH.MDF"

printf '%-8s %12s %12s %12s %12s\n' "mouse" "virtual play" "host seconds" "driver runs" "ms per hour"
for mouse_row in none resident; do
if [ "$mouse_row" = resident ]; then
  printf 'KIVRA=A:\\DRV\r\nMOUSE=A:\\DOS\r\n' > "$root/prog/mp.cfg"
else
  printf 'KIVRA=A:\\DRV\r\n' > "$root/prog/mp.cfg"
fi
for hours in 1 3 6; do
  printf 'at 3 key ,\nat 4 key .\nat %d:00 key Esc\n' $((hours * 60)) > "$root/play.scenario"
  rm -f "$root/calls.log" "$root/events.log"
  begin=$(date +%s.%N)
  (cd "$root" && env PC98_FRONT=headless PC98_CLOCK=virtual PC98_EVENT_LOG="$root/events.log" \
     PC98_RESIDENCY="$root/registry" "PC98_DRIVES=A=$root/a;B=$root/b" PC98_SCENARIO="$root/play.scenario" \
     DOUBLE_LOG="$root/calls.log" DOUBLE_TIMEOUT=60 prog/TAVRIX.EXE BENCH.MDF > /dev/null)
  end=$(date +%s.%N)
  runs=$(grep -c '^KIVRA.COM' "$root/calls.log" || true)
  awk -v m="$mouse_row" -v h="$hours" -v b="$begin" -v e="$end" -v r="$runs" \
    'BEGIN { printf "%-8s %10d h %12.3f %12d %12.1f\n", m, h, e - b, r, (e - b) * 1000 / h }'
done
done
