# Sourced by the control benchmarks: the build directory (their first argument, build/ by
# default) and the real player and the doubles in it, each checked to be built.
build=${1:-$(dirname "${BASH_SOURCE[1]}")/../../build}
build=$(cd "$build" && pwd)
player=$build/player/tavrix
driver=$build/host/doubles/driver-double
mouse=$build/host/doubles/mouse-double
for binary in "$player" "$driver" "$mouse"; do
  [ -x "$binary" ] || { echo "not built: $binary" >&2; exit 1; }
done
