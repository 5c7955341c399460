#!/usr/bin/env bash
# The Windows bundle's render under wine against the Linux engine's render
# with the Windows tolerance draw, bit for bit.
#   cross_check.sh <Linux lumbrask_render_engine_windows> <lumbrask_render_bundle.exe>
#                  <Windows bundle as Z:path> <folder for the render file>
set -euo pipefail
linux_engine="$1"; bundle_tool="$2"; bundle="$3"; dir="$4"
here="$(cd "$(dirname "$0")" && pwd)"
reference="$dir/linux-engine-windows-tolerances.f32"
"$linux_engine" "$reference"
"$here/../../scripts/wine-run.sh" "$bundle_tool" "$bundle" --expect "Z:$reference"
