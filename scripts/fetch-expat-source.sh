#!/usr/bin/env bash
# Fetches Debian 12's expat source package (the XML parser the UI description reader
# uses) and unpacks it with Debian's patches applied into a cache folder, for the
# Windows cross-build, which compiles it as a static library (Debian ships no MinGW
# expat). apt verifies the files against the signed Sources index of the archive; a
# private apt configuration with deb-src lines is used, the system's sources stay as
# they are. Prints nothing when the source is already there.
set -euo pipefail

cache="${LUMBRASK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumbrask}"
dest="$cache/expat"
# Newest first; the first one the archive still serves is used.
versions=(2.5.0-1+deb12u2 2.5.0-1+deb12u1 2.5.0-1)
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

if [ -f "$dest/expat/CMakeLists.txt" ] && [ -f "$dest/expat/lib/xmlparse.c" ]; then
  exit 0
fi

bash "$(dirname "$0")/install-packages.sh" dpkg-dev debian-archive-keyring

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# apt-get runs its downloads as the _apt user when it can: a world-writable folder.
chmod 777 "$work"
mkdir -p "$work/lists/partial" "$work/archives/partial" "$work/cache"
chmod -R 777 "$work/lists" "$work/archives" "$work/cache"
cat >"$work/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
  -o "Dir::Cache::Archives=$work/archives" -o Debug::NoLocking=1)

echo "setup: fetching the expat source package (Debian 12)"
apt-get "${apt_opts[@]}" -qq update
mkdir "$work/src" && chmod 777 "$work/src"
found=""
for v in "${versions[@]}"; do
  if (cd "$work/src" && apt-get "${apt_opts[@]}" -qq source --download-only "expat=$v") >/dev/null 2>&1; then
    found="$v"
    break
  fi
  rm -f "$work/src"/*
done
[ -n "$found" ] || { echo "setup: no expat source package could be fetched" >&2; exit 1; }

# dpkg-source unpacks the upstream tarball and applies debian/patches (security fixes).
dsc="$(ls "$work/src"/expat_*.dsc)"
# (Its own check of the uploader's signature has no keyring to use and only warns: the
# files were already checked by apt against the archive's signed index.)
(cd "$work/src" && dpkg-source --no-copy -x "$dsc" tree) >"$work/unpack.log" 2>&1 \
  || { cat "$work/unpack.log" >&2; exit 1; }
[ -f "$work/src/tree/expat/CMakeLists.txt" ] || { echo "setup: expat's CMake project not found" >&2; exit 1; }
mkdir -p "$cache"
rm -rf "$dest.tmp" && cp -a "$work/src/tree" "$dest.tmp"
echo "$found" >"$dest.tmp/LUMBRASK_DEBIAN_VERSION"
rm -rf "$dest" && mv "$dest.tmp" "$dest"
echo "setup: expat $found source in $dest"
