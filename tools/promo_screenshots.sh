#!/bin/sh
# Renders the "more games" panel of the home screen (and the grown-up's gate a tap on one of
# its games shows) and the promotion list at the end of the sheet grid, filled from loopback
# servers with our own sticker art as the games' icons, and with no host set, at 1280 x 720
# and 800 x 1280, as PNG files in the folder given. The servers run inside the game's driver
# tests (127.0.0.1 only), which write the shots.
#   tools/promo_screenshots.sh OUT_DIR [BUILD_DIR]
set -eu
out=${1:?usage: tools/promo_screenshots.sh OUT_DIR [BUILD_DIR]}
build=${2:-build/rel}
mkdir -p "$out"
PROMO_SCREENSHOT_DIR=$(cd "$out" && pwd) "$build/tests/test_app" --gtest_filter='PromoDriverTest.*'
echo "screenshots in $out"
