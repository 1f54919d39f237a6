#!/bin/sh
# The install tree: cmake --install into a scratch prefix puts the program, its
# data, the man page, the bash completion and the desktop entry where a Unix
# tool's go; the installed data is never taken for the user's folder, at any
# place the search could meet it; uninstall removes exactly what the install
# put there and nothing the user changed; the man page renders and names
# every option and subcommand that --help lists; the completion loads in bash
# and offers the same options.
# Usage: install_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")

install_to() {
  cmake --install "$build" --prefix "$1" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL: cmake --install --prefix $1"; exit 1; }
}
prefix=$scratch/prefix
DESTDIR=$scratch/dest cmake --install "$build" --prefix /opt/q >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
install_to "$prefix"

shipped=share/quivora/shipped
for f in bin/quivora share/man/man1/quivora.1 share/bash-completion/completions/quivora \
         $shipped/TARGETS.DAT $shipped/DEFAULTS.DAT $shipped/worldmap.pic $shipped/README.md \
         $shipped/quivora-shipped.txt share/doc/quivora/KEY-SCRIPTS.md; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
  [ -f "$scratch/dest/opt/q/$f" ] || fail "$f not installed under DESTDIR"
done
[ -x "$prefix/bin/quivora" ] || fail "bin/quivora is not executable"
"$prefix/bin/quivora" --version >/dev/null 2>&1 || fail "the installed program does not run"
# With window support built, the installed program finds its window program
# (on a display that cannot be reached, that one is what answers), and the
# desktop has its entry, icon and AppStream description.
if [ -x "$build/quivora-window" ]; then
  [ -x "$prefix/libexec/quivora/quivora-window" ] || fail "libexec/quivora/quivora-window not installed"
  window_err=$(env -u WAYLAND_DISPLAY DISPLAY=:65000 SDL_VIDEODRIVER=x11 HOME="$scratch" \
    "$prefix/bin/quivora" --window --dir "$scratch" 2>&1 >/dev/null)
  case $window_err in *"cannot open a window"*) ;; *) fail "installed --window: $window_err" ;; esac
  for f in share/applications/quivora.desktop share/icons/hicolor/48x48/apps/quivora.png \
           share/icons/hicolor/128x128/apps/quivora.png share/icons/hicolor/256x256/apps/quivora.png \
           share/metainfo/org.quivora.quivora.metainfo.xml; do
    [ -f "$prefix/$f" ] || fail "$f not installed"
  done
fi

# A build for a package manager (QUIVORA_INSTALL_RECORD=OFF, as debian/rules
# builds) leaves the record to it; every other install keeps one: each
# installed file with its checksum, paths without DESTDIR.
recorded=$(sed -n 's/^QUIVORA_INSTALL_RECORD:BOOL=//p' "$build/CMakeCache.txt")
record=$prefix/$shipped/installed-files.sha256
if [ "$recorded" = OFF ]; then
  [ -e "$record" ] && fail "a build without the install record installed one"
else
  grep -q "  $prefix/bin/quivora\$" "$record" || fail "the record lacks bin/quivora"
  grep -q "  /opt/q/bin/quivora\$" "$scratch/dest/opt/q/$shipped/installed-files.sha256" ||
    fail "the record under DESTDIR does not name the final paths"
  sha256sum --quiet -c "$record" || fail "the record does not match the installed files"
fi
# The shipped files are read-only.
[ -z "$(find "$prefix/$shipped" -type f -perm /222 ! -name installed-files.sha256)" ] ||
  fail "shipped files installed writable: $(find "$prefix/$shipped" -type f -perm /222)"

# The package and the AppStream description carry the program's version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(sed -n '1s/^quivora (\([^)]*\)).*/\1/p' "$src/debian/changelog")" = "$version" ] ||
  fail "debian/changelog's newest entry is not version $version"
grep -q "<release version=\"$version\"" "$src/program/org.quivora.quivora.metainfo.xml" ||
  fail "the AppStream description has no release $version"

# Every package the build needs (tools/install-deps.sh) is a build dependency of the Debian package.
build_deps=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]<(].*//')
for p in $(sed -n 's/^PACKAGES="\([^$]*\)"$/\1/p' "$src/tools/install-deps.sh"); do
  case $p in build-essential) continue ;; pkg-config) p=pkgconf ;; esac
  printf '%s\n' "$build_deps" | grep -qx -- "$p" || fail "debian/control does not build-depend on $p (tools/install-deps.sh)"
done
# The installed program finds its PDF program in libexec: a printed table
# becomes a PDF page.
[ -x "$prefix/libexec/quivora/quivora-pdf" ] || fail "libexec/quivora/quivora-pdf not installed"
"$prefix/bin/quivora" --init "$scratch/work" >/dev/null 2>&1 || fail "the installed program cannot set up a folder"
printf 'Alt+P Enter Enter "g4abc" Enter Wait 3000 p\n' >"$scratch/print.keys"
"$prefix/bin/quivora" --headless --keys "$scratch/print.keys" --dir "$scratch/work" \
  --printer "pdf:$scratch/printed.pdf" >/dev/null 2>&1
case $(head -c 5 "$scratch/printed.pdf" 2>/dev/null) in %PDF-) ;; *) fail "the installed program printed no PDF" ;; esac
# The installed program finds its download program: a fetch from a port
# nothing listens on fails on the connection, not on a missing program.
[ -x "$prefix/libexec/quivora/quivora-fetch" ] || fail "libexec/quivora/quivora-fetch not installed"
fetch_err=$(env -u https_proxy -u http_proxy -u HTTPS_PROXY -u HTTP_PROXY -u ALL_PROXY -u all_proxy \
  "$prefix/bin/quivora" solar --fetch --from http://127.0.0.1:9/ --timeout 2 --dir "$scratch" 2>&1 >/dev/null)
case $fetch_err in *"27DO.TXT not saved: cannot reach the server"*) ;; *) fail "installed solar --fetch: $fetch_err" ;; esac

# Every data file named in the manifest is installed.
grep -v '^[[:space:]]*\(#\|$\)' "$src/data/MANIFEST" | while read -r name; do
  [ -f "$prefix/$shipped/$name" ] || echo "FAIL: $shipped/$name not installed"
done >"$scratch/manifest.out"
[ -s "$scratch/manifest.out" ] && { cat "$scratch/manifest.out"; failures=$((failures + 1)); }

# The man page renders without warnings, wide enough that no option is hyphenated.
man_text=$scratch/man.txt
LC_ALL=C MANWIDTH=400 man --warnings -l "$prefix/share/man/man1/quivora.1" >"$man_text" 2>"$scratch/man.err" ||
  fail "man -l cannot render the page"
[ -s "$scratch/man.err" ] && { cat "$scratch/man.err"; fail "man page warnings"; }
grep -q 'EXIT STATUS' "$man_text" || fail "man page has no EXIT STATUS"

options_of() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
quivora=$build/quivora

# The section of the rendered page for one subcommand: from its heading to the next.
man_section() {
  awk -v name="$1" '
    $0 ~ "^   quivora " name " " { on = 1; next }
    on && ($0 ~ /^   quivora / || $0 ~ /^[A-Z]/) { on = 0 }
    on { print }' "$man_text"
}

completion=$prefix/share/bash-completion/completions/quivora
complete_words() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quivora; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$@"
}
bash -c '. "$1" && complete -p quivora' _ "$completion" >/dev/null 2>&1 || fail "the completion does not load in bash"

for opt in $("$quivora" --help | options_of); do
  grep -q -- "$opt" "$man_text" || fail "man page lacks $opt (quivora --help)"
  complete_words quivora -- | grep -qx -- "$opt" || fail "completion lacks $opt (quivora --help)"
done

subcommands=$("$quivora" --help | awk '/^Subcommands:/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
[ -n "$subcommands" ] || fail "no subcommands found in quivora --help"
for sub in $subcommands; do
  section=$(man_section "$sub")
  [ -n "$section" ] || fail "man page has no section for quivora $sub"
  complete_words quivora "" | grep -qx -- "$sub" || fail "completion lacks the subcommand $sub"
  for opt in $("$quivora" "$sub" --help | options_of); do
    [ "$opt" = "--help" ] && continue
    printf '%s\n' "$section" | grep -q -- "$opt" || fail "man page section of $sub lacks $opt"
    complete_words quivora "$sub" -- | grep -qx -- "$opt" || fail "completion of $sub lacks $opt"
  done
done

# Option values complete too.
complete_words quivora forecast --format c | grep -qx csv || fail "completion of --format values"

# Where the program works, with an install at each place the search could
# meet it. The user's folder ~/quivora, set up as make run does, puts home
# in Berlin.
home=$scratch/home
mkdir -p "$home/elsewhere"
"$build/quivora" --init "$home/quivora" >/dev/null || fail "--init ~/quivora"
printf 'DL1ABC   \r\nBerlin   \r\n 52.5\r\n\r\n-13.4\r\nCET\r\n 1\r\nTABLE\r\n 30\r\n 1\r\n 10\r\n 3\r\n 150\r\n 0\r\n-1\r\n 0\r\n 0\r\n 0\r\n' \
  >"$home/quivora/DEFAULTS.DAT"
cp "$home/quivora/DEFAULTS.DAT" "$scratch/berlin.dat"
local_prefix=$home/.local
install_to "$local_prefix"
local_shipped=$local_prefix/$shipped
folder_used() {  # folder_used WHERE [ENV...] -- ARGS: the data folder a subcommand reports
  where=$1; shift
  (cd "$where" && env -u QUIVORA_DIR -u XDG_DATA_HOME HOME="$home" "$@" path --to JA --verbose 2>&1 >/dev/null)
}
expect_folder() {  # expect_folder WHAT EXPECTED WHERE [ENV...] PROGRAM
  what=$1; expected=$2; shift 2
  got=$(folder_used "$@")
  case $got in *"data files from $expected"*) ;; *) fail "$what: $got (expected $expected)" ;; esac
}
installed=$local_prefix/bin/quivora
expect_folder "installed into ~/.local, run from elsewhere" "$home/quivora" "$home/elsewhere" "$installed"
expect_folder "run in the installed data" "$home/quivora" "$local_shipped" "$installed"
expect_folder "XDG_DATA_HOME at the install's share" "$home/quivora" "$local_prefix/share" XDG_DATA_HOME="$local_prefix/share" "$installed"
expect_folder "XDG_DATA_HOME at another install's share" "$home/quivora" "$home/elsewhere" XDG_DATA_HOME="$prefix/share" "$installed"
# make run starts build/quivora from the source folder without --dir: it finds the same folder.
expect_folder "make run beside an install" "$home/quivora" "$src" "$build/quivora"
# A read-only install tree, as the current folder and as the data home.
chmod -R a-w "$prefix"
expect_folder "run in a read-only install" "$home/quivora" "$prefix/$shipped" "$installed"
expect_folder "XDG_DATA_HOME in a read-only install" "$home/quivora" "$prefix/$shipped" XDG_DATA_HOME="$prefix/share" "$installed"
chmod -R u+w "$prefix"
# Named by the user, the installed data is refused, and --init does not take it.
for named in "--dir $local_shipped path --to JA" "--init $local_shipped"; do
  # shellcheck disable=SC2086
  err=$(cd "$home" && HOME="$home" "$installed" $named 2>&1 >/dev/null)
  case $err in *"holds the program's installed data"*"quivora --init DIR"*) ;; *) fail "quivora $named: $err" ;; esac
done
err=$(cd "$home" && HOME="$home" QUIVORA_DIR="$local_shipped" "$installed" path --to JA 2>&1 >/dev/null)
case $err in *"installed data"*) ;; *) fail "QUIVORA_DIR at the installed data: $err" ;; esac
# Save Defaults, run in the installed data, writes the user's DEFAULTS.DAT.
printf 'Alt+D End Up Enter Alt+E Enter\n' >"$scratch/save.keys"
touch "$scratch/stamp"
sleep 1
(cd "$local_shipped" && env -u QUIVORA_DIR -u XDG_DATA_HOME HOME="$home" "$installed" --headless \
  --keys "$scratch/save.keys" --dump "$scratch/screen.txt") || fail "headless Save Defaults"
[ -n "$(find "$home/quivora/DEFAULTS.DAT" -newer "$scratch/stamp")" ] || fail "Save Defaults did not write ~/quivora/DEFAULTS.DAT"
cmp -s "$home/quivora/DEFAULTS.DAT" "$scratch/berlin.dat" || fail "Save Defaults changed the Berlin home"
cmp -s "$local_shipped/DEFAULTS.DAT" "$src/data/DEFAULTS.DAT" || fail "the run changed the installed DEFAULTS.DAT"

# A user with no folder yet: the first interactive run of the installed
# program sets up the data home beside the installed data, and both the
# installed program and make run's find it from then on.
home2=$scratch/home2
mkdir -p "$home2"
install_to "$home2/.local"
printf 'Alt+E Enter\n' >"$scratch/quit.keys"
(cd "$home2" && env -u QUIVORA_DIR -u XDG_DATA_HOME HOME="$home2" "$home2/.local/bin/quivora" --headless \
  --keys "$scratch/quit.keys" --dump "$scratch/screen.txt" 2>"$scratch/first.err") || fail "first run"
grep -q "set up the working folder $home2/.local/share/quivora" "$scratch/first.err" || fail "first run: $(cat "$scratch/first.err")"
[ -f "$home2/.local/share/quivora/DEFAULTS.DAT" ] || fail "the first run set up no data home"
for program in "$home2/.local/bin/quivora" "$build/quivora"; do
  got=$(cd "$src" && env -u QUIVORA_DIR -u XDG_DATA_HOME HOME="$home2" "$program" path --to JA --verbose 2>&1 >/dev/null)
  case $got in *"data files from $home2/.local/share/quivora"*) ;; *) fail "$program after the first run: $got" ;; esac
done
cp -p "$home2/.local/share/quivora/DEFAULTS.DAT" "$scratch/home2-defaults.dat"

if [ "$recorded" != OFF ]; then
  # Uninstall removes what the install recorded and keeps what the user
  # changed; a changed file also stops a new install from replacing it.
  frq=$local_shipped/General.FRQ
  chmod u+w "$frq"
  printf 'my own notes\r\n' >>"$frq"
  cp "$frq" "$scratch/changed.frq"
  if cmake --install "$build" --prefix "$local_prefix" >"$scratch/reinstall.log" 2>&1; then
    fail "an install replaced a file changed since the last one"
  fi
  grep -q "General.FRQ" "$scratch/reinstall.log" || fail "the refused install does not name the changed file"
  cmp -s "$frq" "$scratch/changed.frq" || fail "the refused install changed General.FRQ"
  make -s -C "$src" uninstall PREFIX="$local_prefix" >"$scratch/uninstall.log" 2>&1 || fail "make uninstall: $(cat "$scratch/uninstall.log")"
  grep -q "Kept (changed since it was installed): $frq" "$scratch/uninstall.log" || fail "uninstall says nothing of the changed file"
  cmp -s "$frq" "$scratch/changed.frq" || fail "uninstall did not keep the changed General.FRQ"
  left=$(cd "$local_prefix" && find . -type f | sort)
  [ "$left" = "./share/quivora/shipped/General.FRQ" ] || fail "uninstall left or took: $left"
  cmp -s "$home/quivora/DEFAULTS.DAT" "$scratch/berlin.dat" || fail "the user's DEFAULTS.DAT changed"
  make -s -C "$src" uninstall PREFIX="$home2/.local" >"$scratch/uninstall.log" 2>&1 || fail "make uninstall (data home)"
  cmp -s "$home2/.local/share/quivora/DEFAULTS.DAT" "$scratch/home2-defaults.dat" || fail "uninstall took the data home's DEFAULTS.DAT"
  [ -e "$home2/.local/share/quivora/shipped" ] && fail "uninstall left the emptied shipped folder"
  [ -e "$home2/.local/bin/quivora" ] && fail "uninstall left bin/quivora"
  # Each prefix keeps its own record: the first install is whole, and its
  # uninstall also takes a file an earlier install recorded that this one
  # no longer puts there.
  sha256sum --quiet -c "$record" || fail "uninstalling one prefix touched another"
  printf 'old\r\n' >"$prefix/$shipped/OLD.DAT"
  printf '%s  %s\n' "$(sha256sum <"$prefix/$shipped/OLD.DAT" | cut -d' ' -f1)" "$prefix/$shipped/OLD.DAT" >>"$record"
  install_to "$prefix"
  grep -q "  $prefix/$shipped/OLD.DAT\$" "$record" || fail "a new install forgot an earlier install's file"
  make -s -C "$src" uninstall PREFIX="$prefix" >"$scratch/uninstall.log" 2>&1 || fail "make uninstall (prefix)"
  [ -z "$(find "$prefix" -type f)" ] || fail "uninstall left: $(find "$prefix" -type f)"
  [ -e "$prefix/share/quivora" ] && fail "uninstall left share/quivora"
  make -s -C "$src" uninstall PREFIX="$prefix" >/dev/null 2>&1 && fail "a second uninstall claims success"
fi

[ "$failures" -eq 0 ] && echo "install tree: all checks passed"
exit "$failures"
