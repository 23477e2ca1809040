#!/usr/bin/env bash
# Measures the terminal front with tavrix on an 80x25 pseudo-terminal, the driver double playing:
# idle CPU over 30 s, bytes written per clock tick, key press to redraw. Prints the figures.
#   TAVRIX_BUILD_DIR   build directory with tavrix, the doubles and terminal_bench (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=$(cd "${TAVRIX_BUILD_DIR:-build}" && pwd)
bench="$build_dir/bench/terminal/terminal_bench"
double=$(find "$build_dir/host" -type f -name driver-double -perm -u+x | head -n 1)
mouse=$(find "$build_dir/host" -type f -name mouse-double -perm -u+x | head -n 1)
for needed in "$build_dir/player/tavrix" "$bench" "$double" "$mouse"; do
  [ -x "$needed" ] || { echo "bench: build tavrix, driver-double, mouse-double and terminal_bench first" >&2; exit 1; }
done

root=$(mktemp -d /tmp/tavrix-terminal-bench-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/bin" "$root/drv" "$root/music"
mkdir -m 700 "$root/residency"
cp "$build_dir/player/tavrix" "$root/bin/tavrix"
printf 'TOLMA=D:\\DRV\r\nMOUSE=D:\\DRV\r\n' > "$root/bin/mp.cfg"
ln -s "$double" "$root/drv/TOLMA.COM"
ln -s "$mouse" "$root/drv/MOUSE.COM"
: > "$root/music/SONG1.M"
printf '[states]\r\ngametitle = Bench\r\npath = D:\\MUSIC\r\ndriver = TOLMA.COM\r\ntime = 5:00\r\n[files]\r\nSONG1.M : Bench\r\n' \
  > "$root/music/BENCH.MDF"

env LANG=C.UTF-8 TERM=xterm PC98_FRONT=terminal PC98_DRIVES="D=$root" PC98_RESIDENCY="$root/residency" \
  "$bench" "$root/bin/tavrix" "$root/music/BENCH.MDF"
