#!/usr/bin/env bash
# Builds the tree and makes the Debian package of the installed copy: build/package/tavrix_<version>_<arch>.deb
# (docs/installing.md). Install it with: sudo apt-get install ./build/package/tavrix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cpack --config build/CPackConfig.cmake -G DEB -B build/package
