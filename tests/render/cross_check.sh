#!/usr/bin/env bash
# The Windows build under wine against the Linux engine with the Windows
# tolerance draw, bit for bit:
#   setups: the Windows engine's set-up of every single setting at a range of
#           sample rates;
#   render: the Windows bundle's fixed render.
#   cross_check.sh setups <Linux lumbrask_render_engine_windows> <lumbrask_render_engine.exe> <folder>
#   cross_check.sh render <Linux lumbrask_render_engine_windows> <lumbrask_render_bundle.exe>
#                  <folder> <Windows bundle as Z:path>
set -euo pipefail
mode="$1"; linux_engine="$2"; windows_tool="$3"; dir="$4"
wine_run="$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run.sh"
case "$mode" in
  setups)
    reference="$dir/linux-engine-windows-tolerances.setups"
    "$linux_engine" --setups "$reference"
    "$wine_run" "$windows_tool" --setups --expect "Z:$reference"
    ;;
  render)
    reference="$dir/linux-engine-windows-tolerances.f32"
    "$linux_engine" "$reference"
    "$wine_run" "$windows_tool" "$5" --expect "Z:$reference"
    ;;
  *)
    echo "cross_check.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
