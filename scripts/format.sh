#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format (lists the files that do not, status 1),
# or with --fix formats them in place.
#   scripts/format.sh [--fix] [folder or file...]   default: every folder of C++ sources
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi
[ $# -gt 0 ] || set -- machine fronts player tool host tests bench fuzz cmake
mapfile -t files < <(git ls-files -- "$@" | grep -E '\.(cpp|h)$')
[ ${#files[@]} -gt 0 ] || exit 0
if [ $fix = 1 ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run -Werror "$file" 2>/dev/null; then
    echo "not formatted: $file"
    unformatted=1
  fi
done
exit $unformatted
