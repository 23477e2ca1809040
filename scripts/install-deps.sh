#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the demo, the tests and the Debian package need; does nothing when all are there.
set -euo pipefail
packages=(
  g++ cmake make ninja-build pkg-config
  libgtest-dev libgmock-dev
  libncurses-dev
  libsdl2-dev libpulse-dev libopenmpt-dev libgme-dev libadplug-dev libsoxr-dev zlib1g-dev
  clang clang-format libclang-rt-14-dev
  tmux screen unifont locales
  pulseaudio pulseaudio-utils libasound2-plugins
  groff-base dpkg-dev file
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
