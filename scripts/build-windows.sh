#!/usr/bin/env bash
# Cross-builds the Windows x64 bundle LumBrask.vst3 (Release) with MinGW-w64.
# Installs what it needs on Debian 12 (the cross compiler, CMake, Ninja, the
# packaged VST3 SDK and Debian's expat sources, built into the module). Its last line is the path of the bundle folder;
# copy that folder to C:\Program Files\Common Files\VST3 on Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh cmake ninja-build \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
bash scripts/fetch-vst3sdk.sh >&2
bash scripts/fetch-expat-source.sh >&2

jobs="$(nproc 2>/dev/null || echo 2)"
build="${LUMBRASK_WIN_BUILD_DIR:-build-win-release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLUMBRASK_TESTS=OFF -DLUMBRASK_BENCH=OFF >&2
cmake --build "$build" -j "$jobs" --target LumBrask >&2
bundle="$(pwd)/$build/VST3/LumBrask.vst3"
bash scripts/check-windows-module.sh "$bundle/Contents/x86_64-win/LumBrask.vst3" >&2
echo "$bundle"
