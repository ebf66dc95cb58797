#!/bin/sh
# Renders the painting screen in every tool and panel state at three screen sizes, through
# the game's script driver, as PNG files in the folder given (created if needed).
#   tools/paint_screenshots.sh OUT_DIR [GAME_BINARY]     (SIZES="WxH ..." to choose the sizes)
set -eu
out=${1:?usage: tools/paint_screenshots.sh OUT_DIR [GAME_BINARY]}
bin=${2:-build/rel/app/coloring-book}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

for size in ${SIZES:-1280x720 1920x1080 800x1280}; do
  script="$data/script-$size.txt"
  cat >"$script" <<SCRIPT
data-dir $data/$size
picture ColoringList0 0
scene PaintScene
frames 20
screenshot $out/$size-pencil.png
click Swatch7
click BrushSize5
frames 20
paint down 120 420
paint move 260 470
frames 2
paint up 260 470
frames 2
screenshot $out/$size-painted.png
click BucketButton
frames 20
screenshot $out/$size-bucket-on.png
click MarkerButton
frames 20
screenshot $out/$size-marker.png
click EraserButton
frames 20
screenshot $out/$size-eraser.png
click StickerButton
frames 20
screenshot $out/$size-stickers.png
click Sticker4
paint down 800 400
frames 1
paint up 800 400
frames 20
screenshot $out/$size-sticker-chosen.png
click PatternButton
click Pattern3
paint down 150 150
paint move 400 150
frames 2
paint up 400 150
frames 20
screenshot $out/$size-patterns.png
click MagicButton
click ThemeButton
click MusicToggle
frames 20
screenshot $out/$size-magic-theme-music-off.png
click ClearButton
frames 2
screenshot $out/$size-clear-hint.png
SCRIPT
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --size "$size" --script "$script"
done
echo "screenshots in $out"
