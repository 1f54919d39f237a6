#!/bin/sh
# Builds the Debian packages (dpkg-buildpackage -us -uc -b) from a copy of
# this tree under OUT (default build/deb), so that the tree stays clean and
# the packages land in OUT instead of beside the tree, then lints them:
# lintian must report no error and no warning. DEB_BUILD_OPTIONS is passed
# on (nocheck skips the tests of the package build).
# Usage: tools/make_deb.sh [OUT] [JOBS]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build/deb}
jobs=${2:-$(nproc)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$out/quivora-$version
rm -rf "$out"
mkdir -p "$tree"
# The tree as it stands: tracked files and new ones git does not ignore.
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$tree" -xf -
(cd "$tree" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$jobs" \
  dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) ||
  { tail -n 40 "$out/build.log"; echo "dpkg-buildpackage failed: $out/build.log"; exit 1; }
changes=$(ls "$out"/quivora_"$version"_*.changes)
lintian --fail-on error,warning --tag-display-limit 0 "$changes"
ls "$out"/*.deb
