#!/usr/bin/env bash
# Builds the LumBrask.vst3 bundle (Release) and installs it into ~/.vst3,
# where Linux VST3 hosts look for user plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMBRASK_TESTS=OFF -DLUMBRASK_BENCH=OFF
cmake --build build-release -j "$jobs" --target LumBrask

dest="${VST3_USER_DIR:-$HOME/.vst3}"
mkdir -p "$dest"
rm -rf "$dest/LumBrask.vst3"
cp -a build-release/VST3/LumBrask.vst3 "$dest/"
echo "installed $dest/LumBrask.vst3"
