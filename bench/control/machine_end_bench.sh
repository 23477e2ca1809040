#!/usr/bin/env bash
# Two figures of the machine under the real tavrix and the doubles, printed, asserting nothing:
# the host time of ten virtual minutes (three songs) with the idle shortcuts and in the
# reference mode (PC98_IDLE=off), and how long after the machine's end its resident programs
# are gone (power-off) when it ends normally with a release that crashed, by SIGTERM and by SIGKILL.
# Usage: bench/control/machine_end_bench.sh [build directory]
set -euo pipefail
source "$(dirname "$0")/built_programs.sh"

root=$(mktemp -d /tmp/tavrix-machine-bench-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/a/DRV" "$root/a/DOS" "$root/b/MUSIC" "$root/prog" "$root/runtime"
chmod 700 "$root/runtime"
cp "$player" "$root/prog/TAVRIX.EXE"
ln -s "$driver" "$root/a/DRV/KIVRA.COM"
ln -s "$mouse" "$root/a/DOS/MOUSE.COM"
printf 'KIVRA=A:\\DRV\r\nMOUSE=A:\\DOS\r\n' > "$root/prog/mp.cfg"
printf '[states]\ngametitle = BENCH\npath = B:\\MUSIC\ndriver = KIVRA.COM\n[files]\nS1.M\nS2.M\nS3.M\n' > "$root/BENCH.MDF"
for song in 1 2 3; do : > "$root/b/MUSIC/S$song.M"; done
marker="DOUBLE_LOG=$root/calls.log"

now() { date +%s.%N; }
# Processes whose environment holds the run's marker, zombies left out.
left() {
  local count=0 pid
  for pid in $(grep -lsaF "$marker" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    [ "$pid" = "$$" ] && continue
    grep -qs '^State:[[:space:]]*Z' "/proc/$pid/status" || count=$((count + 1))
  done
  echo "$count"
}
run_player() {  # idle mode, rules, scenario; in the background
  printf '%b' "$3" > "$root/play.scenario"
  (cd "$root" && exec env PC98_FRONT=headless PC98_CLOCK=virtual PC98_IDLE="$1" XDG_RUNTIME_DIR="$root/runtime" \
     "PC98_DRIVES=A=$root/a;B=$root/b" PC98_SCENARIO="$root/play.scenario" "$marker" DOUBLE_RULES_TEXT="$2" \
     DOUBLE_TIMEOUT=60 PC98_TIME_LIMIT=3600 prog/TAVRIX.EXE BENCH.MDF > /dev/null 2>&1) &
}
# Seconds from $1 until nothing of the run is left (waiting at most 10 more).
until_gone() {
  local begin=$1
  for _ in $(seq 1 1000); do
    [ "$(left)" = 0 ] && [ -z "$(ls -A "$root/runtime")" ] && break
    sleep 0.01
  done
  awk -v b="$begin" -v e="$(now)" 'BEGIN { printf "%.3f", e - b }'
}

printf '%-34s %12s\n' "ten virtual minutes, three songs" "host seconds"
for idle in on off; do
  begin=$(now)
  run_player "$idle" "" 'at 2 key Enter\nat 10:00 key Esc\n'
  wait $!
  awk -v i="$idle" -v b="$begin" -v e="$(now)" 'BEGIN { printf "PC98_IDLE=%-24s %12.3f\n", i, e - b }'
done

printf '\n%-34s %12s\n' "all resident programs gone after" "seconds"
run_player on "KIVRA.COM release crash" 'at 2 key Enter\nat 5 key Esc\n'
begin=$(now)
wait $! || true
printf '%-34s %12s\n' "a run to POWER whose release crashed" "$(until_gone "$begin")"
for signal in TERM KILL; do
  run_player on "KIVRA.COM play sleep 30" 'at 2 key Enter\n'
  pid=$!
  for _ in $(seq 1 500); do grep -qs 'S1.M' "$root/calls.log" && break; sleep 0.01; done
  begin=$(now)
  kill -s "$signal" "$pid"
  { wait "$pid"; } 2>/dev/null || true
  printf '%-34s %12s\n' "SIG$signal during a song start" "$(until_gone "$begin")"
  rm -f "$root/calls.log"
done
