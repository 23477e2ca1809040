#!/usr/bin/env bash
# The newcomer's first demo: a fresh clone of this repository, ./scripts/demo.sh in an 80x24
# terminal (tmux) on two processor cores, and the seconds until the panel is on screen.
# Prints the figure; the goal is a minute on a two-core machine with the packages installed.
#   bench/demo/first_demo.sh [cores]     cores for taskset (default 0,1; "all" for no pinning)
set -euo pipefail
cd "$(dirname "$0")/../.."
repository=$PWD
cores=${1:-0,1}
command -v tmux >/dev/null || { echo "bench: tmux is needed" >&2; exit 1; }
pin=()
if [ "$cores" != all ] && command -v taskset >/dev/null; then
  pin=(taskset -c "$cores")
fi

scripts/install-deps.sh  # installed before the clock starts: the goal assumes the packages are there
clone=$(mktemp -d /tmp/tavrix-first-demo-XXXXXX)
socket="tavrix-first-demo-$$"
finish() {
  tmux -L "$socket" send-keys Escape 2>/dev/null || true
  sleep 3
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$clone"
}
trap finish EXIT

limit_seconds=600
start=$(date +%s.%N)
git clone -q "$repository" "$clone/tavrix"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 24 \
  "cd '$clone/tavrix' && ${pin[*]} ./scripts/demo.sh; sleep 600"
until tmux -L "$socket" capture-pane -p | grep -q MusicTitle; do
  sleep 0.2
  if [ "$(echo "$(date +%s.%N) - $start > $limit_seconds" | bc)" = 1 ]; then
    echo "bench: no panel after $limit_seconds s" >&2
    tmux -L "$socket" capture-pane -p >&2
    exit 1
  fi
done
end=$(date +%s.%N)
printf 'fresh clone to panel: %.1f s (cores: %s, 80x24 terminal)\n' "$(echo "$end - $start" | bc)" "$cores"
