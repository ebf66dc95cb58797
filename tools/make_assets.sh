#!/usr/bin/env bash
# Rasterises the hand-written SVG sources in assets/src/ into the PNGs the game
# loads. The PNGs are committed, so only artists need rsvg-convert (Debian
# package librsvg2-bin); the build never runs this script.
#   assets/src/icons/NAME.svg    -> assets/icons/NAME.png    (128 x 128)
#                                   assets/icons/256/NAME.png (256 x 256, for large buttons)
#   assets/src/stickers/NAME.svg -> assets/stickers/NAME.png (256 x 256, edge colours bled
#                                   into the transparent pixels around, tools/bleed_edges.py)
#   assets/src/patterns/NAME.svg -> assets/patterns/NAME.png (size of the SVG)
#   assets/src/pictures/NAME.svg -> assets/pictures/NAME.png (size of the SVG)
#   assets/src/NAME.svg          -> assets/NAME.png          (size of the SVG)
#   tools/make_spray.py          -> assets/spray.png         (128 x 128)
# Afterwards the line-art pictures are checked for closed outlines and the
# pattern tiles for seams.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/assets/src"
out="$root/assets"

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "make_assets: rsvg-convert not found (apt-get install librsvg2-bin)" >&2
  exit 1
fi

# render SVG PNG [SIZE]: SIZE forces a square output, otherwise the SVG's own
# width and height are used.
render() {
  local svg="$1" png="$2" size="${3:-}"
  mkdir -p "$(dirname "$png")"
  if [[ -n "$size" ]]; then
    rsvg-convert --width "$size" --height "$size" --format png --output "$png" "$svg"
  else
    rsvg-convert --format png --output "$png" "$svg"
  fi
  echo "  $(realpath --relative-to="$root" "$png")"
}

shopt -s nullglob
count=0
for svg in "$src"/icons/*.svg; do
  render "$svg" "$out/icons/$(basename "${svg%.svg}").png" 128
  render "$svg" "$out/icons/256/$(basename "${svg%.svg}").png" 256
  count=$((count + 2))
done
for svg in "$src"/stickers/*.svg; do
  render "$svg" "$out/stickers/$(basename "${svg%.svg}").png" 256
  count=$((count + 1))
done
# rsvg-convert leaves transparent pixels black; a scaled stamp or button would mix that
# into the sticker's edge.
python3 "$root/tools/bleed_edges.py" "$out"/stickers/*.png
for svg in "$src"/patterns/*.svg "$src"/pictures/*.svg "$src"/*.svg; do
  rel="${svg#"$src"/}"
  render "$svg" "$out/${rel%.svg}.png"
  count=$((count + 1))
done
python3 "$root/tools/make_spray.py" "$out/spray.png"
echo "make_assets: rendered $count files and the spray shape"

python3 "$root/tools/check_tiles.py" "$out"/patterns/*.png
python3 "$root/tools/check_line_art.py" "$out"/pictures/*.png
