#!/bin/sh
# Renders every scene and panel of the game through its script driver, at 1280 x 720, 1920 x
# 1080 and 800 x 1280 (SIZES picks others), as PNG files named SIZE-WHAT.png
# (1280x720-home.png, ...) in the folder given (default docs/screenshots/ of the checkout):
# the splash, the home screen and its settings and "more games" panels, the picture list with
# stored progress, the sheet grid at its start and scrolled to its end, the painting screen in
# each tool and panel state (tools/paint_screenshots.sh), the screenshot preview, and the ads
# and promotion states (tools/ads_screenshots.sh, tools/promo_screenshots.sh), whose servers
# listen on 127.0.0.1 only. Seeded, with a fresh temporary data folder for every run; works
# from any folder.
#   tools/screenshots.sh [OUT_DIR]
# Environment: COLORING_BOOK_BIN, a game binary to use instead of building one;
# BUILD_DIR, the build folder (default build/rel of the checkout; built when something is
# missing); SKIP_NET=1 leaves out the ads and promotion states.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
build=${BUILD_DIR:-$root/build/rel}
sizes="${SIZES:-1280x720 1920x1080 800x1280}"

if [ -n "${COLORING_BOOK_BIN:-}" ]; then
  bin=$COLORING_BOOK_BIN
else
  bin=$build/app/coloring-book
  if [ ! -x "$bin" ] || { [ "${SKIP_NET:-0}" != 1 ] && [ ! -x "$build/tests/test_app" ]; }; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 6 --target coloring-book test_app
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

for size in $sizes; do
  script="$work/scenes-$size.txt"
  cat >"$script" <<SCRIPT
seed 7
data-dir $work/data-$size
scene SplashScene
frames 100
screenshot $out/$size-splash.png
scene HomeScene
frames 40
screenshot $out/$size-home.png
click SettingsButton
frames 40
screenshot $out/$size-home-settings.png
click SettingsCloseButton
frames 40
# some stored progress, for the thumbnails of the picture list and the sheet grid
picture ColoringList12 -1
scene PaintScene
frames 5
set brushSize 60
set paintColor 120 200 90 255
call DrawLine 50 50 700 500
call SaveImage ColoringList12
picture ColoringList1 1
scene PaintScene
frames 5
set paintColor 250 200 40 255
call FloodFillWithTreshold 10 10
call SaveImage ColoringList1
picture ColoringList0 0
scene PaintScene
frames 5
set paintColor 120 200 90 255
call FloodFillWithTreshold 10 10
set brushSize 24
set paintColor 240 80 60 255
paint down 30 540
frames 1
paint move 400 460
frames 1
paint move 700 540
frames 1
paint up 700 540
frames 1
call SaveImage ColoringList0
scene MainScene
frames 60
screenshot $out/$size-list.png
click ForwardButton
frames 60
screenshot $out/$size-list-next.png
scene LevelScene
set ScrollRect.horizontalNormalizedPosition 0
frames 90
screenshot $out/$size-grid.png
set ScrollRect.horizontalNormalizedPosition 1
frames 60
screenshot $out/$size-grid-end.png
picture ColoringList0 0
scene PaintScene
frames 20
click ScreenshotButton
wait-capture
frames 30
screenshot $out/$size-capture-preview.png
SCRIPT
  "$bin" --headless --size "$size" --script "$script"
done

SIZES=$sizes "$root/tools/paint_screenshots.sh" "$out/paint" "$bin"
for f in "$out"/paint/*.png; do
  b=$(basename "$f")
  mv "$f" "$out/${b%%-*}-paint-${b#*-}"
done
rmdir "$out/paint"

if [ "${SKIP_NET:-0}" != 1 ]; then
  "$root/tools/ads_screenshots.sh" "$out/ads" "$bin"
  for f in "$out"/ads/*.png; do
    b=$(basename "$f")
    mv "$f" "$out/${b%%-*}-ads-${b#*-}"
  done
  rm -rf "$out/ads"
  # the promotion states come from the driver tests, with their own servers, as NAME-SIZE.png
  "$root/tools/promo_screenshots.sh" "$out/promo" "$build" >/dev/null
  for f in "$out"/promo/*.png; do
    b=$(basename "$f" .png)
    mv "$f" "$out/${b##*-}-promo-${b%-*}.png"
  done
  rm -rf "$out/promo"
fi
echo "screenshots in $out"
