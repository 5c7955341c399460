#!/usr/bin/env bash
# The Windows build under wine against the Linux engine with the Windows
# tolerance draw, bit for bit: the set-up of every single setting at a range
# of sample rates (Windows engine), then the fixed render (Windows bundle).
#   cross_check.sh <Linux lumbrask_render_engine_windows> <lumbrask_render_engine.exe>
#                  <lumbrask_render_bundle.exe> <Windows bundle as Z:path> <folder for the files>
set -euo pipefail
linux_engine="$1"; engine_tool="$2"; bundle_tool="$3"; bundle="$4"; dir="$5"
wine_run="$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run.sh"
setups="$dir/linux-engine-windows-tolerances.setups"
render="$dir/linux-engine-windows-tolerances.f32"
"$linux_engine" --setups "$setups"
"$linux_engine" "$render"
status=0
"$wine_run" "$engine_tool" --setups --expect "Z:$setups" || status=1
"$wine_run" "$bundle_tool" "$bundle" --expect "Z:$render" || status=1
exit "$status"
