#!/usr/bin/env bash
# Runs two builds of quivora on the same command lines and key scripts and
# compares everything they write: standard output, standard error, exit
# status, PNG files, headless screen dumps (text and colours) and printer
# output. A refactoring that must not change behaviour shows no difference.
#
#   tools/compare_outputs.sh BEFORE_BINARY AFTER_BINARY [CASES_DIR]
#
# CASES_DIR holds the forecast-table_in.tsv and forecast-graph_in.tsv case
# lists (default: ../shared/reference-cases beside the repository).
set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 BEFORE_BINARY AFTER_BINARY [CASES_DIR]" >&2
  exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
cases=${3:-$here/../shared/reference-cases}
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "outputs in $scratch" || trap 'rm -rf "$scratch"' EXIT

# run NAME ARGS...: one command line in the working folder, its results in out/NAME.*
run() {
  local name=${1//\//_}
  shift
  (cd "$work" && "$bin" "$@" >"$out/$name.out" 2>"$out/$name.err"; echo $? >"$out/$name.rc")
}

# headless NAME FORMAT MONITOR_LINE KEYS: the interactive program on a key
# script with DEFAULTS.DAT set to a forecast format and monitor type.
headless() {
  local name=$1 format=$2 monitor=$3 keys=$4
  local folder="$scratch/$side-$name"
  "$bin" --init "$folder" >/dev/null
  # DEFAULTS.DAT line 8 is the forecast format, lines 14 to 17 the monitor flags.
  awk -v f="$format" -v m="$monitor" 'BEGIN { ORS = "\r\n" }
    { sub(/\r$/, "") }
    NR == 8 { $0 = f }
    NR >= 14 && NR <= 17 { $0 = (NR == m) ? "-1" : " 0" }
    { print }' "$folder/DEFAULTS.DAT" >"$folder/DEFAULTS.new" && mv "$folder/DEFAULTS.new" "$folder/DEFAULTS.DAT"
  printf '%s\n' "$keys" >"$folder/keys.txt"
  (cd "$folder" && "$bin" --headless --date 2026-06-21 --keys keys.txt --dump "$out/$name.screen" \
     --dump-attrs "$out/$name.attrs" --printer "$out/$name.prn" >"$out/$name.out" 2>"$out/$name.err"
   echo $? >"$out/$name.rc")
}

collect() {
  side=$1
  bin=$2
  out="$scratch/$side"
  work="$scratch/$side-work"
  mkdir -p "$out"
  "$bin" --init "$work" 2>&1 | sed "s|$work|WORK|g" >"$out/init.out"

  run help --help
  run version --version
  for sub in forecast path sun prefix; do run "help-$sub" "$sub" --help; done
  run no-target forecast
  run bad-format forecast --to W6 --format html
  run bad-step forecast --to W6 --step 0.3 --format csv
  run step-with-table forecast --to W6 --step 1
  run png-no-out forecast --to W6 --format png
  run bad-monitor forecast --to W6 --format png --out x.png --monitor vga
  run low-flux forecast --to W6 --flux 60
  run unknown-prefix forecast --to QQ9
  run unknown-option forecast --to W6 --colour
  run defaults-table forecast --to DL1ABC --date 06-21
  run defaults-text forecast --to VK2XY --date 12-01 --format text
  for call in W6 KH6ABC 3D2/R VK G4ABC JA1XYZ ZZ; do
    run "prefix-$call" prefix "$call"
    run "prefix-json-$call" prefix "$call" --format json
    run "path-$call" path --to "$call"
    run "path-csv-$call" path --to "$call" --format csv
    run "path-json-$call" path --to "$call" --format json
    run "sun-$call" sun --at "$call" --date 06-21
    run "sun-json-$call" sun --at "$call" --date 03-20 --format json
  done

  # The reference forecast cases, every output format.
  local id homeLat homeLon homeOffset targetLat targetLon targetOffset date flux aIndex rest
  while IFS=$'\t' read -r id homeLat homeLon homeOffset targetLat targetLon targetOffset date flux aIndex rest; do
    case $id in '#'* | '') continue ;; esac
    local where=(--home "$homeLat,$homeLon" --utc-offset "$homeOffset" --to "$targetLat,$targetLon"
                 --target-utc-offset "$targetOffset" --date "$date" --flux "$flux" --aindex "$aIndex")
    for format in table text csv json; do run "$id-$format" forecast "${where[@]}" --format "$format"; done
  done <"$cases/forecast-table_in.tsv"
  local increment n=0
  while IFS=$'\t' read -r id homeLat homeLon homeOffset targetLat targetLon targetOffset date flux aIndex increment rest; do
    case $id in '#'* | '') continue ;; esac
    local where=(--home "$homeLat,$homeLon" --utc-offset "$homeOffset" --to "$targetLat,$targetLon"
                 --target-utc-offset "$targetOffset" --date "$date" --flux "$flux" --aindex "$aIndex")
    for step in "$increment" 0.25 1 3; do
      run "$id-$step-csv" forecast "${where[@]}" --step "$step" --format csv
      run "$id-$step-json" forecast "${where[@]}" --step "$step" --format json
    done
    local monitors=(ega43 ega25 cgahi cgalo)
    local monitor=${monitors[$((n % 4))]}
    n=$((n + 1))
    run "$id-png" forecast "${where[@]}" --step 0.5 --format png --out "$id.png" --monitor "$monitor"
    [ -f "$work/$id.png" ] && mv "$work/$id.png" "$out/$id.png"
  done <"$cases/forecast-graph_in.tsv"

  # The forecast screens: one target, printed with P, then a second run broken off.
  local make='Alt+P Enter Enter "dl1abc" Enter Wait 10'
  headless table TABLE 15 "$make p Enter Enter \"vk2\" Enter Wait 10"
  headless table-esc TABLE 15 "Alt+P Enter Enter \"ja1\" Enter Esc Wait 10"
  headless text TEXT 15 "$make P Wait 10"
  headless graph-ega43 GRAPH 14 "$make P Wait 10"
  headless graph-ega25 GRAPH 15 "$make P Wait 10"
  headless graph-cgahi GRAPH 16 "$make p Wait 10"
  headless graph-cgalo GRAPH 17 "$make P Enter Enter \"w6\" Enter Wait 10"
  headless graph-cgalo-esc GRAPH 17 "Alt+P Enter Enter \"zs\" Enter Esc Wait 10"
  headless graph-ega25-mouse GRAPH 15 "Alt+P Enter Enter \"zl\" Enter RightClick 1,1 Wait 10"
  headless text-screen TEXT 15 "$make"
  headless graph-ega43-screen GRAPH 14 "$make"
  headless graph-cgahi-screen GRAPH 16 "$make"
  headless graph-cgalo-screen GRAPH 17 "$make"
}

collect before "$before"
collect after "$after"
# The scratch folder names differ between the two sides; nothing else may.
if diff -r "$scratch/before" "$scratch/after" >"$scratch/diff.txt"; then
  echo "same: $(find "$scratch/before" -type f | wc -l) outputs compared"
else
  head -n 60 "$scratch/diff.txt"
  echo "DIFFERENT: see above"
  exit 1
fi
