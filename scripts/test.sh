#!/usr/bin/env bash
# Builds LumBrask and runs every test: the main build (unit and host-level tests,
# the X11 ones on a private Xvfb display), the Windows x64 cross-build with its
# tests under wine, a ThreadSanitizer build for the audio/main-thread hand-over
# tests, an AddressSanitizer build of the editor tests (the editor opened and
# closed a hundred times with nothing leaked), and a clang libFuzzer build that
# fuzzes the state reader for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs="$(nproc 2>/dev/null || echo 2)"
fuzz_seconds="${LUMBRASK_FUZZ_SECONDS:-60}"

# One Xvfb for every test labelled "x11", on the first free display number.
display_number=90
while [ -e "/tmp/.X${display_number}-lock" ] || [ -e "/tmp/.X11-unix/X${display_number}" ]; do
  display_number=$((display_number + 1))
done
# -noreset: the server must not reset (and refuse connections meanwhile) each time its
# last client leaves, between two tests.
Xvfb ":${display_number}" -screen 0 2560x1440x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":${display_number}"
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display_number}" ] && break
  sleep 0.1
done

echo "== main build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBRASK_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -LE 'tsan-only|fuzz'

echo "== Windows x64 build (MinGW-w64), tests under wine"
# Direct2D under wine draws through OpenGL on the X display: Mesa's driver.
bash scripts/install-packages.sh g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  mingw-w64-tools googletest wine wine64 libgl1-mesa-dri
bash scripts/fetch-expat-source.sh
# With the Linux engine drawing the Windows tolerances, the Windows engine's
# set-ups and the Windows bundle's render under wine are compared with the
# Linux build's, bit for bit.
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBRASK_WERROR=ON -DLUMBRASK_BENCH=OFF \
  -DLUMBRASK_LINUX_RENDER_ENGINE="$PWD/build/tests/render/lumbrask_render_engine_windows" \
  -DLUMBRASK_CROSS_RENDER_CHECK=ON
cmake --build build-win -j "$jobs"
# One wine process per test program; a private prefix in build-win, no display but for
# the drawing tests (LUMBRASK_WINE_DISPLAY), which use the Xvfb display one at a time.
ctest --test-dir build-win --output-on-failure -j "$jobs"

echo "== ThreadSanitizer build"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBRASK_WERROR=ON \
  -DLUMBRASK_SANITIZE=thread -DLUMBRASK_BENCH=OFF
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L 'tsan'

echo "== AddressSanitizer build (editor)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBRASK_WERROR=ON \
  -DLUMBRASK_SANITIZE=address -DLUMBRASK_BENCH=OFF
cmake --build build-asan -j "$jobs" --target lumbrask_editor_tests lumbrask_editor_host_tests \
  vstgui_x11_tests
lsan_options=""
[ -f scripts/lsan-suppressions.txt ] && lsan_options="suppressions=$PWD/scripts/lsan-suppressions.txt"
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" LSAN_OPTIONS="$lsan_options" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" \
  -R '^(EditorTest|ZoomEntries|EditorHost|X11FrameTest|X11MenuTest|X11TextTest)\.'

echo "== libFuzzer build (clang)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMBRASK_FUZZ=ON -DLUMBRASK_BENCH=OFF -DLUMBRASK_FUZZ_SECONDS="$fuzz_seconds"
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -L 'fuzz'

echo "== all tests passed"
