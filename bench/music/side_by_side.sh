#!/usr/bin/env bash
# The whole player (front, resident driver, its decoders, mouse driver) against cmus and moc on
# the same module in one run: each in an 80x25 tmux pane, all three playing at once (so the rest
# of the machine's load falls on all alike), each to its own null sink of one private PulseAudio
# server, then all stopped. Prints for each the CPU share while playing and while stopped,
# the wake-ups a second (all threads, and the audio ones: every thread but a process's main
# thread, and the driver's decoder processes), memory (PSS of all its processes), the play
# request to first sample at the sink (each alone), and the ratios against the better of the two.
# Installs what is missing with apt-get (cmus, moc, pingus-data, pulseaudio, pulseaudio-utils).
# Usage: bench/music/side_by_side.sh [build directory] [seconds per figure] [module] [rounds]
# (the playing figures are taken in `rounds` windows one after another, 3 by default: each
# round's ratio is printed, and the table holds the mean over all of them)
# BENCH_OUTPUT chooses TAVRIX's output path: `server` (the default: the sound server found as a
# user's programs find it), `sdl` (SDL_AUDIODRIVER set to BENCH_SDL_AUDIODRIVER, pulseaudio by
# default, as a user who sets it has it), or `both` (the whole run once for each, one after
# the other, so that neither shares its libraries' memory with the other).
set -euo pipefail
output=${BENCH_OUTPUT:-server}
if [ "$output" = both ]; then
  BENCH_OUTPUT=server "$0" "$@"
  echo
  exec env BENCH_OUTPUT=sdl "$0" "$@"
fi
case "$output" in
  server) output_setting=() ; output_words="the sound server, as found without SDL_AUDIODRIVER" ;;
  sdl) output_setting=("SDL_AUDIODRIVER=${BENCH_SDL_AUDIODRIVER:-pulseaudio}")
       output_words="SDL_AUDIODRIVER=${BENCH_SDL_AUDIODRIVER:-pulseaudio}" ;;
  *) echo "BENCH_OUTPUT=$output: not server, sdl or both" >&2; exit 2 ;;
esac
build=${1:-$(dirname "$0")/../../build}
build=$(cd "$build" && pwd)
seconds=${2:-30}
module=${3:-/usr/share/games/pingus/data/music/pingus-3.it}
rounds=${4:-3}
for binary in player/tavrix host/music_driver/music-driver host/mouse/mouse-driver bench/music/music_first_sample; do
  [ -x "$build/$binary" ] || { echo "not built: $build/$binary" >&2; exit 1; }
done

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
for package in cmus moc pingus-data pulseaudio pulseaudio-utils libasound2-plugins tmux; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" > /dev/null ||
    { as_root apt-get update > /dev/null && as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}" > /dev/null; }
fi
[ -r "$module" ] || { echo "no module: $module" >&2; exit 1; }

root=$(mktemp -d /tmp/music-side-by-side-XXXXXX)
tmux_server="side-by-side-$$"
cleanup() {
  tmux -L "$tmux_server" kill-server 2>/dev/null || true
  [ -n "${pulse_pid:-}" ] && kill "$pulse_pid" 2>/dev/null || true
  for block in "$root"/tavrix/registry/*; do
    [ -f "$block" ] && kill -9 "$(sed -n 's/^pid=//p' "$block")" 2>/dev/null || true
  done
  sleep 0.2
  rm -rf "$root"
}
trap cleanup EXIT
trap "exit 130" INT TERM HUP  # so that the cleanup runs then too

# A private sound server: its own runtime directory, a null sink for each player (a sink's pace
# follows the lowest latency its streams ask for, so sharing one would make each pay for the
# others' choices), at the module players' rate.
mkdir -p "$root/run" "$root/home/.moc"
export XDG_RUNTIME_DIR=$root/run HOME=$root/home PULSE_SERVER=unix:$root/run/native
cat > "$root/server.pa" <<EOF
load-module module-null-sink sink_name=bench_tavrix rate=44100
load-module module-null-sink sink_name=bench_cmus rate=44100
load-module module-null-sink sink_name=bench_moc rate=44100
set-default-sink bench_tavrix
load-module module-native-protocol-unix auth-anonymous=1 socket=$root/run/native
EOF
pulseaudio -n -F "$root/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --log-target=file:"$root/server.log" > /dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
pactl info > /dev/null 2>&1 || { echo "the sound server did not start" >&2; exit 1; }
# moc plays through ALSA; ALSA's default goes to the sound server.
printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' > "$HOME/.asoundrc"
printf 'SoundDriver = ALSA\n' > "$HOME/.moc/config"

tmux -L "$tmux_server" -f /dev/null new-session -d -s bench -x 80 -y 25 "sleep 100000"
pane() {  # pane NAME COMMAND...: the command in a fresh 80x25 window, marked for the figures
  local name=$1; shift
  tmux -L "$tmux_server" new-window -d -t bench -n "$name" \
    "env -u SDL_AUDIODRIVER BENCH_PLAYER=$name PULSE_SINK=bench_$name XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR HOME=$HOME PULSE_SERVER=$PULSE_SERVER $*"
}
keys() { tmux -L "$tmux_server" send-keys -t "bench:$1" "${@:2}"; }

# Every process started for one player: they carry its mark in their environment.
processes_of() {
  local name=$1 pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    grep -qxz "BENCH_PLAYER=$name" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
  return 0
}

# One line per thread: process, thread, CPU nanoseconds, context switches, audio (1) or not (0).
sample_threads() {
  local pid task
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*; do
      [ -r "$task/schedstat" ] || continue
      local tid=${task##*/} comm switches audio=0
      comm=$(cat "$task/comm" 2>/dev/null || echo gone)
      switches=$(awk '/ctxt_switches/ { total += $2 } END { print total + 0 }' "$task/status" 2>/dev/null || echo 0)
      [ "$tid" != "$pid" ] && audio=1
      [ "$comm" = "music-driver-de" ] && audio=1
      echo "$pid-$tid $(cut -d' ' -f1 "$task/schedstat") $switches $audio"
    done
  done | sort
}

# One line per thread of every player: player, process-thread, CPU ns, switches, audio flag.
sample_players() {
  local name
  for name in "$@"; do
    # shellcheck disable=SC2046
    sample_threads $(processes_of "$name") | sed "s/^/$name:/"
  done | sort
}

# For each player: CPU %, wake-ups/s (all), wake-ups/s (audio), over the same `seconds` for all.
measure_players() {
  local before after
  before=$(sample_players "$@")
  sleep "$seconds"
  after=$(sample_players "$@")
  join <(echo "$before") <(echo "$after") | awk -v s="$seconds" '
    { split($1, key, ":"); p = key[1]; cpu[p] += ($5 - $2) / 1e9; wake[p] += $6 - $3; if ($7 == 1) audio[p] += $6 - $3 }
    END { for (p in cpu) printf "%s %.3f %.1f %.1f\n", p, 100 * cpu[p] / s, wake[p] / s, audio[p] / s }'
}

pss_megabytes() {
  local total=0 pid kb
  for pid in "$@"; do
    kb=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${kb:-0}))
  done
  awk -v k="$total" 'BEGIN { printf "%.1f", k / 1024 }'
}

wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
  local limit=$1; shift
  for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# CPU % of each process over `seconds`, its wake-ups and its memory (PSS), by name (what the
# whole is made of).
breakdown() {
  local before after
  before=$(sample_threads "$@")
  sleep "$seconds"
  after=$(sample_threads "$@")
  join <(echo "$before") <(echo "$after") | awk -v s="$seconds" '
    { split($1, ids, "-"); cpu[ids[1]] += ($5 - $2) / 1e9; wake[ids[1]] += $6 - $3 }
    END {
      for (p in cpu) {
        name = "gone"; pss = 0
        getline name < ("/proc/" p "/comm"); close("/proc/" p "/comm")
        while ((getline line < ("/proc/" p "/smaps_rollup")) > 0) if (line ~ /^Pss:/) { split(line, f, " "); pss = f[2] }
        close("/proc/" p "/smaps_rollup")
        printf "  %-16s %7.3f %% %6.1f wake-ups/s %6.2f MB PSS\n", name, 100 * cpu[p] / s, wake[p] / s, pss / 1024
      }
    }'
}

declare -A playing stopped memory first

# tavrix: the real player on a one-song list, with the real driver, its decoder and mouse driver.
mkdir -p "$root/tavrix/prog" "$root/tavrix/registry" "$root/tavrix/music"
cp "$build/player/tavrix" "$root/tavrix/prog/TAVRIX.EXE"
cp "$build/demo/mp.cfg" "$root/tavrix/prog/mp.cfg"
cp "$module" "$root/tavrix/music/BENCH.IT"
printf '[states]\r\ngametitle = BENCH\r\npath = P:\\\r\ndriver = KIVRA.COM\r\ntime = 3:00\r\n[files]\r\nBENCH.IT : bench module\r\n' \
  > "$root/tavrix/BENCH.MDF"
decoders_playing() {  # the driver's decoders that use CPU (the one waiting for the next song does not)
  local pid
  for pid in $(processes_of tavrix); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = music-driver-de ] && [ "$(awk '{ print $14 + $15 }' "/proc/$pid/stat")" -gt 0 ] && echo "$pid"
  done
  return 0
}
driver_resident() { ls "$root/tavrix/registry" 2>/dev/null | grep -q '\.block$'; }
driver_gone() { ! driver_resident; }
tavrix_playing() { [ -n "$(decoders_playing)" ]; }
pane tavrix "${output_setting[*]} PC98_FRONT=terminal PC98_RESIDENCY=$root/tavrix/registry 'PC98_DRIVES=D=$build/demo;P=$root/tavrix/music' \
  sh -c 'cd $root/tavrix && exec prog/TAVRIX.EXE BENCH.MDF'"
pane cmus cmus
pane moc mocp
wait_for 10 driver_resident || { echo "tavrix did not start its driver" >&2; exit 1; }
wait_for 10 test -S "$XDG_RUNTIME_DIR/cmus-socket" || { echo "cmus did not start" >&2; exit 1; }
wait_for 10 test -S "$HOME/.moc/socket2" || { echo "moc did not start" >&2; exit 1; }
sleep 1
keys cmus Enter  # past its note that it has no session bus
cmus-remote -C "set output_plugin=pulse"

# All three play at once, so that they share whatever else the machine is doing.
keys tavrix Enter
cmus-remote -f "$module"
mocp -l "$module"
wait_for 10 tavrix_playing || { echo "tavrix did not play" >&2; exit 1; }
sleep 2
round_ratios=()
for round in $(seq "$rounds"); do
  declare -A this_round=()
  while read -r name figures; do
    this_round[$name]=$figures
    playing[$name]="${playing[$name]:-} $figures"
  done < <(measure_players tavrix cmus moc)
  round_ratios+=("$(echo "${this_round[tavrix]} ${this_round[cmus]} ${this_round[moc]}" | awk -v r="$round" '
    { better = $4 < $7 ? $4 : $7; printf "round %d: tavrix %.3f %%, cmus %.3f %%, moc %.3f %%: tavrix / better peer %.2f", r, $1, $4, $7, $1 / better }')")
done
for name in tavrix cmus moc; do  # the mean of the rounds
  playing[$name]=$(echo "${playing[$name]}" | awk '{ for (i = 1; i <= NF; i += 3) { c += $i; w += $(i + 1); a += $(i + 2); n++ } printf "%.3f %.1f %.1f", c / n, w / n, a / n }')
done
for name in tavrix cmus moc; do
  # shellcheck disable=SC2046
  memory[$name]=$(pss_megabytes $(processes_of "$name"))
done
# shellcheck disable=SC2046
parts=$(breakdown $(processes_of tavrix))
keys tavrix Space
cmus-remote -s
mocp -s
sleep 2
while read -r name figures; do stopped[$name]=$figures; done < <(measure_players tavrix cmus moc)
keys tavrix Escape
wait_for 10 driver_gone || true

# Play request to first sample, each alone. The driver as the player runs it: installed, played
# and stopped (from this script itself: the resident part lives as long as its installer).
driver_run=(env -C "$root/tavrix/music" -u SDL_AUDIODRIVER "${output_setting[@]}" PC98_RESIDENCY="$root/tavrix/registry"
  PULSE_SINK=bench_tavrix "$build/demo/drivers/KIVRA.COM")
"${driver_run[@]}" > /dev/null
first[tavrix]=$("$build/bench/music/music_first_sample" 10 bench_tavrix.monitor -- "${driver_run[@]}" BENCH.IT -- "${driver_run[@]}" /s)
"${driver_run[@]}" > /dev/null
first[cmus]=$("$build/bench/music/music_first_sample" 10 bench_cmus.monitor -- cmus-remote -f "$module" -- cmus-remote -s)
cmus-remote -C quit || true
first[moc]=$("$build/bench/music/music_first_sample" 10 bench_moc.monitor -- mocp -l "$module" -- mocp -s)
mocp -x > /dev/null 2>&1 || true

echo "module: $module ($seconds s per figure, $rounds rounds while playing; CPU in % of one core; wake-ups per second)"
echo "tavrix output: $output_words"
printf '%-8s %9s %9s %9s %9s %9s %9s %8s %17s\n' player "cpu play" "wake" "audio" "cpu stop" "wake" "audio" "PSS MB" "first sample ms"
for name in tavrix cmus moc; do
  read -r cpu_play wake_play audio_play <<< "${playing[$name]}"
  read -r cpu_stop wake_stop audio_stop <<< "${stopped[$name]}"
  read -r first_median first_best first_worst _ <<< "${first[$name]:-- - - -}"
  printf '%-8s %9s %9s %9s %9s %9s %9s %8s %17s\n' "$name" "$cpu_play" "$wake_play" "$audio_play" \
    "$cpu_stop" "$wake_stop" "$audio_stop" "${memory[$name]}" "$first_median ($first_best-$first_worst)"
done
read -r tavrix_cpu _ <<< "${playing[tavrix]}"
read -r cmus_cpu _ <<< "${playing[cmus]}"
read -r moc_cpu _ <<< "${playing[moc]}"
read -r _ _ tavrix_stopped_audio <<< "${stopped[tavrix]}"
awk -v t="$tavrix_cpu" -v c="$cmus_cpu" -v m="$moc_cpu" -v a="$tavrix_stopped_audio" \
    -v tm="${memory[tavrix]}" -v cm="${memory[cmus]}" -v mm="${memory[moc]}" 'BEGIN {
  better = c < m ? c : m
  printf "CPU while playing: tavrix / cmus %.2f, tavrix / moc %.2f, tavrix / better peer %.2f (goal at most 0.80)\n",
         t / c, t / m, t / better
  lighter = cm < mm ? cm : mm
  printf "memory while playing (PSS): tavrix %.1f MB, lighter peer %.1f MB: tavrix / lighter peer %.2f (goal at most 1.00)\n",
         tm, lighter, tm / lighter
  printf "audio wake-ups while stopped: tavrix %.1f a second (goal 0)\n", a }'
printf '%s\n' "${round_ratios[@]}"
echo "first sample: median (best-worst) of 10 play requests after a stop, as the sink's monitor hears it"
echo "tavrix while playing, by process (CPU and wake-ups over $seconds s, then PSS):"
echo "$parts"
