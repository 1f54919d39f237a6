#!/bin/sh
# The Debian packages as a user gets them: installed with dpkg (into a scratch
# root with a dpkg database of its own, so that the test neither needs nor
# changes the machine's), the program run from there with its man page, bash
# completion, shipped data and desktop entry checked, then purged, which must
# leave nothing behind.
# Usage: deb_test.sh DEB_DIR (where tools/make_deb.sh put the packages)
set -u
debs=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
dpkg_root() {
  dpkg --instdir="$root" --admindir="$admin" --force-not-root --force-script-chrootless --force-depends "$@"
}
main_deb=$(ls "$debs"/quivora_*.deb 2>/dev/null | head -n 1)
window_deb=$(ls "$debs"/quivora-window_*.deb 2>/dev/null | head -n 1)
[ -n "$main_deb" ] && [ -n "$window_deb" ] || { echo "FAIL: no quivora and quivora-window packages in $debs"; exit 1; }
dpkg_root -i "$main_deb" "$window_deb" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: dpkg -i"; exit 1; }

usr=$root/usr
for f in bin/quivora libexec/quivora/quivora-window share/man/man1/quivora.1.gz \
         share/bash-completion/completions/quivora share/applications/quivora.desktop \
         share/icons/hicolor/48x48/apps/quivora.png share/icons/hicolor/256x256/apps/quivora.png \
         share/metainfo/org.quivora.quivora.metainfo.xml share/quivora/shipped/quivora-shipped.txt \
         share/doc/quivora/copyright share/doc/quivora-window/copyright; do
  [ -f "$usr/$f" ] || fail "the packages do not install /usr/$f"
done
# Every shipped file, and nothing of the program's own outside its folders.
src=$(cd "$(dirname "$0")/../.." && pwd)
grep -v '^[[:space:]]*\(#\|$\)' "$src/data/MANIFEST" | while read -r name; do
  [ -f "$usr/share/quivora/shipped/$name" ] || echo "FAIL: /usr/share/quivora/shipped/$name not installed"
done >"$scratch/manifest.out"
[ -s "$scratch/manifest.out" ] && { cat "$scratch/manifest.out"; failures=$((failures + 1)); }
[ -e "$usr/share/quivora/shipped/installed-files.sha256" ] && fail "the package carries make install's record"

# The installed program runs, from any folder, on the built-in data.
home=$scratch/home
mkdir -p "$home"
run() { (cd "$1" && shift && env -u QUIVORA_DIR -u XDG_DATA_HOME HOME="$home" "$usr/bin/quivora" "$@"); }
run "$scratch" --version | grep -q 'GPL' || fail "the installed quivora --version names no licence"
out=$(run "$usr/share/quivora/shipped" path --to JA --verbose 2>&1)
case $out in *"built-in data"*"Short Path:"*) ;; *) fail "path from the installed data's folder: $out" ;; esac
err=$(run "$scratch" --dir "$usr/share/quivora/shipped" prefix W6 2>&1 >/dev/null)
case $err in *"installed data"*) ;; *) fail "--dir naming the installed data: $err" ;; esac
window_err=$(env -u WAYLAND_DISPLAY DISPLAY=:65000 SDL_VIDEODRIVER=x11 HOME="$home" \
  "$usr/bin/quivora" --window --dir "$scratch" 2>&1 >/dev/null)
case $window_err in *"cannot open a window"*) ;; *) fail "installed --window: $window_err" ;; esac
LC_ALL=C MANWIDTH=100 man --warnings -l "$usr/share/man/man1/quivora.1.gz" 2>"$scratch/man.err" | grep -q 'EXIT STATUS' ||
  fail "the installed man page does not render"
[ -s "$scratch/man.err" ] && { cat "$scratch/man.err"; fail "man page warnings"; }
bash -c '. "$1" && complete -p quivora' _ "$usr/share/bash-completion/completions/quivora" >/dev/null 2>&1 ||
  fail "the installed completion does not load in bash"
desktop-file-validate "$usr/share/applications/quivora.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=quivora --window' "$usr/share/applications/quivora.desktop" || fail "the desktop entry does not start the window"
appstreamcli validate --no-net "$usr/share/metainfo/org.quivora.quivora.metainfo.xml" >"$scratch/appstream.out" 2>&1 ||
  { cat "$scratch/appstream.out"; fail "appstreamcli validate"; }

# Purged, nothing of the packages is left: only the scratch dpkg database.
dpkg_root --purge quivora-window quivora >"$scratch/purge.log" 2>&1 || { cat "$scratch/purge.log"; fail "dpkg --purge"; }
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "dpkg --purge left: $left"
[ -z "$(ls -A "$home")" ] || fail "the installed program wrote into HOME during subcommands: $(ls -A "$home")"

[ "$failures" -eq 0 ] && echo "Debian packages: all checks passed"
exit "$failures"
