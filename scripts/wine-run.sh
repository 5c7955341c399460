#!/usr/bin/env bash
# Runs a Windows program under wine64, headless and quiet, in a private
# prefix (LUMBRASK_WINEPREFIX, default build-win/wineprefix in the source
# tree). The first run creates the prefix. Used as the cross-build's
# CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs the test programs through it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${LUMBRASK_WINEPREFIX:-$root/build-win/wineprefix}"
export WINEDEBUG=-all
export WINEARCH=win64
# No window system: wine must neither wait for one nor try to show dialogs; but
# a program that draws with Direct2D (LUMBRASK_WINE_DISPLAY set) needs the X display.
if [ -z "${LUMBRASK_WINE_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
  unset DISPLAY
else
  # A prefix (and so a wine server) of their own: while a headless program runs in the
  # same wine server, Direct2D in a program with the display fails.
  WINEPREFIX="$WINEPREFIX-x11"
fi
unset WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=wine
command -v wine64 >/dev/null 2>&1 && wine=wine64
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Test programs start in parallel: one of them creates the prefix.
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
