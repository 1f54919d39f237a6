#!/bin/sh
# Makes the desktop icon (program/icons/quivora-SIZE.png) from the program's own
# graph screen: a summer day's forecast from the shipped home to Germany,
# drawn by `quivora forecast --format png` at the EGA graph's own pixels. The
# curves and the grid are cut out, thickened by a pixel so that they survive
# the scaling, and scaled to the icon sizes. Needs imagemagick.
# Usage: tools/make_icon.sh BUILD_DIR/quivora
set -eu
quivora=$1
out=$(dirname "$0")/../program/icons
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$quivora" forecast --to DL --date 06-21 --flux 150 --aindex 10 --format png --out "$scratch/graph.png"
# The graph's curve area: columns 48-623, rows 70-269 of the 640 x 350 screen.
convert "$scratch/graph.png" -crop 576x200+48+70 +repage -morphology Dilate Disk:1 \
  -filter Box -resize 256x256! "$scratch/256.png"
mkdir -p "$out"
for size in 48 128 256; do
  convert "$scratch/256.png" -resize "${size}x${size}" -strip "PNG24:$out/quivora-$size.png"
done
