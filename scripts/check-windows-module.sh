#!/usr/bin/env bash
# Checks a built Windows module from its PE headers (MinGW-w64 binutils):
#   - it exports exactly GetPluginFactory, InitDll and ExitDll;
#   - it imports only DLLs that every Windows x64 system has (the C++ and
#     threading runtimes are linked in);
#   - it carries the version resource with the module's texts.
#   - it imports none of the C library's inexact math functions (tan, exp,
#     log10, pow, sin, ...): their results differ from one C library to the
#     next, and the module's output must not depend on the one it runs with.
# Usage: check-windows-module.sh <path of the .vst3 DLL>
set -euo pipefail
dll="${1:?usage: check-windows-module.sh <module DLL>}"
[ -f "$dll" ] || { echo "check: no such file: $dll" >&2; exit 1; }
objdump=x86_64-w64-mingw32-objdump
objcopy=x86_64-w64-mingw32-objcopy
fail=0

# Exports: the names of the [Ordinal/Name Pointer] table.
exports="$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' \
  | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')"
if [ "$exports" != "ExitDll GetPluginFactory InitDll " ]; then
  echo "check: exports are '${exports:0:300}', expected ExitDll GetPluginFactory InitDll" >&2
  fail=1
fi

# Imports: system DLLs only (the editor draws with Direct2D, DirectWrite and WIC and
# blits with GDI; expat and the runtimes are linked in).
system_dlls=" kernel32.dll msvcrt.dll user32.dll gdi32.dll advapi32.dll ole32.dll oleaut32.dll
  shell32.dll shlwapi.dll comdlg32.dll version.dll ws2_32.dll bcrypt.dll d2d1.dll dwrite.dll
  dcomp.dll windowscodecs.dll uxtheme.dll imm32.dll ntdll.dll "
system_dlls=" $(echo $system_dlls) "
imports="$("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')"
for name in $imports; do
  case "$system_dlls" in
    *" $name "*) ;;
    *) echo "check: imports $name, which a plain Windows does not have" >&2; fail=1 ;;
  esac
done

# Math: no inexact math function of the C library from any DLL (nor its
# float, long double or _CI forms); the module computes with its own.
math_pattern='^_?(CI)?(a?(sin|cos|tan)h?|atan2|exp|exp2|exp10|expm1|log|log10|log1p|log2|pow|cbrt|hypot|erfc?|lgamma|tgamma|[jy][01n])[fl]?$'
math_imports="$("$objdump" -p "$dll" | sed -n '/^[[:space:]]*DLL Name: /,/^$/p' \
  | awk '/DLL Name:|Hint\/Ord/ { next } NF >= 3 { print $NF }' | { grep -E "$math_pattern" || true; } \
  | sort -u | tr '\n' ' ')"
if [ -n "$math_imports" ]; then
  echo "check: imports the C library's math functions ${math_imports% }, whose results differ between C libraries" >&2
  fail=1
fi

# Version resource: each key followed by its value in the UTF-16 strings of .rsrc.
rsrc="$(mktemp)"
trap 'rm -f "$rsrc"' EXIT
"$objcopy" -O binary -j .rsrc "$dll" "$rsrc"
texts="$(strings -el "$rsrc" | tr '\n' '|')"
for pair in "CompanyName|LUM VST" "FileDescription|LumBrask VST3" "FileVersion|1.1.0.0" \
  "InternalName|LumBrask VST3" \
  "LegalTrademarks|VST is a trademark of Steinberg Media Technologies GmbH" \
  "OriginalFilename|LumBrask.vst3" "ProductName|LumBrask VST3" "ProductVersion|1.1.0.0"; do
  case "|$texts" in
    *"|$pair|"*) ;;
    *) echo "check: version resource lacks ${pair%%|*} = ${pair#*|}" >&2; fail=1 ;;
  esac
done

if [ "$fail" -ne 0 ]; then
  exit 1
fi
echo "check: $dll exports the three entry points, imports only system DLLs ($(echo $imports)), carries its version resource"
