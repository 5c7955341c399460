#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build and test LumBrask:
# the Debian build packages and the packaged VST3 SDK (interfaces, base, public.sdk).
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  valgrind
  clang libclang-rt-14-dev
  libexpat1-dev libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core
  libglib2.0-dev libxcb1-dev libxcb-util-dev libxcb-cursor-dev libxcb-xkb-dev
  libxkbcommon-dev libxkbcommon-x11-dev
  libxcb-xtest0-dev libxcb-keysyms1-dev xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$(dirname "$0")/fetch-vst3sdk.sh"
