#!/usr/bin/env bash
# Redraws the editor's bitmaps into resource/ (each at 1x and 2x) with the artwork
# program of tools/artwork, then, once the editor snapshot tool exists, the README
# picture of the editor at 100%. Run it after changing a colour or the layout.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${LUMBRASK_ARTWORK_BUILD:-build-artwork}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMBRASK_BENCH=OFF >/dev/null
cmake --build "$build" -j 4 --target lumbrask_artwork
mkdir -p resource
"$build/tools/artwork/lumbrask_artwork" resource
echo "artwork: resource/ redrawn"

if cmake --build "$build" -j 4 --target LumBrask lumbrask_snapshot 2>/dev/null; then
  mkdir -p doc
  "$build/tools/snapshot/lumbrask_snapshot" "$build/VST3/LumBrask.vst3/Contents/Resources" \
    doc/editor.png 1.0 1.0
  echo "artwork: doc/editor.png rendered"
fi
