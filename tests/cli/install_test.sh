#!/bin/sh
# The install tree: cmake --install into a scratch prefix puts the program, its
# data, the man page and the bash completion where a Unix tool's go; the man
# page renders and names every option and subcommand that --help lists; the
# completion loads in bash and offers the same options.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$scratch/prefix
DESTDIR=$scratch/dest cmake --install "$build" --prefix /opt/q >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

for f in bin/quivora share/man/man1/quivora.1 share/bash-completion/completions/quivora \
         share/quivora/TARGETS.DAT share/quivora/DEFAULTS.DAT share/quivora/worldmap.pic \
         share/quivora/README.md share/doc/quivora/KEY-SCRIPTS.md; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
  [ -f "$scratch/dest/opt/q/$f" ] || fail "$f not installed under DESTDIR"
done
[ -x "$prefix/bin/quivora" ] || fail "bin/quivora is not executable"
"$prefix/bin/quivora" --version >/dev/null 2>&1 || fail "the installed program does not run"
# With window support built, the installed program finds its window program:
# on a display that cannot be reached, that one is what answers.
if [ -x "$build/quivora-window" ]; then
  [ -x "$prefix/libexec/quivora/quivora-window" ] || fail "libexec/quivora/quivora-window not installed"
  window_err=$(env -u WAYLAND_DISPLAY DISPLAY=:65000 SDL_VIDEODRIVER=x11 HOME="$scratch" \
    "$prefix/bin/quivora" --window --dir "$scratch" 2>&1 >/dev/null)
  case $window_err in *"cannot open a window"*) ;; *) fail "installed --window: $window_err" ;; esac
fi

# The installed program finds its download program: a fetch from a port
# nothing listens on fails on the connection, not on a missing program.
[ -x "$prefix/libexec/quivora/quivora-fetch" ] || fail "libexec/quivora/quivora-fetch not installed"
fetch_err=$(env -u https_proxy -u http_proxy -u HTTPS_PROXY -u HTTP_PROXY -u ALL_PROXY -u all_proxy \
  "$prefix/bin/quivora" solar --fetch --from http://127.0.0.1:9/ --timeout 2 --dir "$scratch" 2>&1 >/dev/null)
case $fetch_err in *"27DO.TXT not saved: cannot reach the server"*) ;; *) fail "installed solar --fetch: $fetch_err" ;; esac

# Every data file named in the manifest is installed.
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
grep -v '^[[:space:]]*\(#\|$\)' "$src/data/MANIFEST" | while read -r name; do
  [ -f "$prefix/share/quivora/$name" ] || echo "FAIL: share/quivora/$name not installed"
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

[ "$failures" -eq 0 ] && echo "install tree: all checks passed"
exit "$failures"
