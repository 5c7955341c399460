#!/usr/bin/env bash
# Fetches the VST3 SDK 3.7.2 that Debian ships inside juce-modules-source(-data)
# and unpacks it, untouched, into a cache folder. Only the SDK folder is used.
# Prints nothing when the SDK is already there.
set -euo pipefail

cache="${LUMBRASK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumbrask}"
dest="$cache/vst3sdk"
sub=usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK

if [ -f "$dest/pluginterfaces/base/funknown.h" ] && [ -f "$dest/public.sdk/source/vst/vstcomponent.cpp" ]; then
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "setup: fetching the VST3 SDK (Debian juce-modules-source-data)"
# apt-get download runs as the _apt user when it can; a world-writable folder keeps it quiet.
chmod 777 "$work"
apt-get download juce-modules-source-data >/dev/null 2>&1 || {
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  apt-get download juce-modules-source-data
}
for deb in ./*.deb; do dpkg-deb -x "$deb" unpacked; done
[ -d "unpacked/$sub/pluginterfaces" ] || { echo "setup: SDK folder not found in the package" >&2; exit 1; }
mkdir -p "$cache"
rm -rf "$dest.tmp" && cp -a "unpacked/$sub" "$dest.tmp"
rm -rf "$dest" && mv "$dest.tmp" "$dest"
echo "setup: VST3 SDK in $dest"
