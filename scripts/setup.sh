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

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"

"$(dirname "$0")/fetch-vst3sdk.sh"
