#!/bin/bash
# One whole play-through of the game in a real window under Xvfb, driven with xdotool like a
# player: splash, home, play, the picture list, the first picture, a few strokes in two
# colours and two tools, the screenshot button and its preview, home to the list, whose card
# then shows the strokes. A screenshot of the screen at each step goes to OUT_DIR; each step is
# checked on the pixels (and the files the game writes) and the script stops with a message
# and a non-zero status at the first step that fails.
#   tools/playthrough.sh [OUT_DIR]          (default: build/playthrough)
# COLORING_BIN names a game binary to use instead of building build/rel/app/coloring-book.
# Needs Xvfb, xdotool, ImageMagick (import, convert, compare) and python3. Not part of ./test.
set -euo pipefail

cd "$(dirname "$0")/.."
out=${1:-build/playthrough}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/[0-9][0-9]-*.png

fail() { echo "playthrough: FAILED: $*" >&2; exit 1; }
step() { echo "playthrough: $*"; }

for tool in Xvfb xdotool import convert compare python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install -y xvfb xdotool imagemagick)"
done

bin=${COLORING_BIN:-}
if [ -z "$bin" ]; then
  bin=build/rel/app/coloring-book
  cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLORING_TESTS=OFF -DCOLORING_BENCH=OFF >/dev/null
  cmake --build build/rel -j 6 --target coloring-book >/dev/null || fail "the build failed"
fi
[ -x "$bin" ] || fail "no game binary at $bin"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

W=1280 H=720
tmp=$(mktemp -d)
data=$tmp/data cache=$tmp/cache
mkdir -p "$data" "$cache"
game_pid="" xvfb_pid=""

cleanup() {
  # The game first: with its display gone it may spin.
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -f "$data/coloring-book.log" ]; then cp "$data/coloring-book.log" "$out/coloring-book.log"; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Widget rectangles at this screen size, from the headless driver (`where NAME`).
locate() {
  cat >"$tmp/where.txt" <<SCRIPT
data-dir $tmp/where-data
scene HomeScene
frames 2
where PlayButton
click PlayButton
frames 40
where Item0
click Item0
frames 30
where PaintingBoard
where HomeButton
where ScreenshotButton
where Swatch6
where MarkerButton
click ScreenshotButton
wait-capture
frames 5
where PreviewPanel
where PreviewCloseButton
SCRIPT
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --size ${W}x${H} \
    --script "$tmp/where.txt" --cache-dir "$tmp/where-cache" 2>/dev/null
}
declare -A X Y RW RH
while read -r name x y w h; do
  X[$name]=$x Y[$name]=$y RW[$name]=$w RH[$name]=$h
done < <(locate || fail "the headless run locating the widgets failed")
for n in PlayButton Item0 PaintingBoard HomeButton ScreenshotButton Swatch6 MarkerButton PreviewCloseButton; do
  [ -n "${X[$n]:-}" ] || fail "could not locate $n"
done
cx() { echo $(( X[$1] + RW[$1] / 2 )); }
cy() { echo $(( Y[$1] + RH[$1] / 2 )); }
geom() { echo "${RW[$1]}x${RH[$1]}+${X[$1]}+${Y[$1]}"; }

# A free display: Xvfb picks it and writes its number to the file.
Xvfb -displayfd 3 -screen 0 ${W}x${H}x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")
xdotool getmouselocation >/dev/null 2>&1 || fail "xdotool cannot reach Xvfb on $DISPLAY"

# ---- pixel helpers -------------------------------------------------------------------------
shot() { import -window root "$out/$1.png" || fail "import could not capture the screen for $1"; }
# The fraction of pixels differing (over 3 % fuzz) between two screenshots in a region WxH+X+Y.
diff_fraction() {
  local a=$1 b=$2 g=$3 px
  convert "$a" -crop "$g" +repage "$tmp/crop-a.png" || fail "cannot crop $a"
  convert "$b" -crop "$g" +repage "$tmp/crop-b.png" || fail "cannot crop $b"
  px=$(compare -metric AE -fuzz 3% "$tmp/crop-a.png" "$tmp/crop-b.png" null: 2>&1 >/dev/null || true)
  px=${px%% *}
  [[ "$px" =~ ^[0-9.e+]+$ ]] || fail "compare failed on $a and $b: $px"
  local w=${g%%x*} rest=${g#*x}; local h=${rest%%+*}
  python3 -c "print(f'{float(\"$px\") / ($w * $h):.4f}')"
}
# The mean colour of a region as "R G B" (0..255).
mean_rgb() {
  convert "$1" -crop "$2" +repage -resize 1x1\! -depth 8 -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}
gt() { python3 -c "import sys; sys.exit(0 if float('$1') > float('$2') else 1)"; }
# Waits until the region differs from the reference screenshot by more than FRAC, at most SECONDS.
wait_change() {
  local ref=$1 g=$2 frac=$3 secs=$4 name=$5 t=0 f
  while :; do
    import -window root "$tmp/poll.png"
    f=$(diff_fraction "$ref" "$tmp/poll.png" "$g")
    if gt "$f" "$frac"; then return 0; fi
    t=$((t + 1)); [ "$t" -le $((secs * 4)) ] || fail "$name: the screen did not change within $secs s (changed $f of $g)"
    sleep 0.25
  done
}
# Waits until the region is the same in two captures 0.3 s apart (animations done).
wait_still() {
  local g=$1 secs=$2 t=0 f
  import -window root "$tmp/still-a.png"
  while :; do
    sleep 0.3
    import -window root "$tmp/still-b.png"
    f=$(diff_fraction "$tmp/still-a.png" "$tmp/still-b.png" "$g")
    if ! gt "$f" 0.001; then return 0; fi
    mv "$tmp/still-b.png" "$tmp/still-a.png"
    t=$((t + 1)); [ "$t" -le $((secs * 3)) ] || fail "the screen kept moving for $secs s"
  done
}
click_at() { xdotool mousemove "$1" "$2" && sleep 0.1 && xdotool mousedown 1 && sleep 0.1 && xdotool mouseup 1; }
stroke() {  # x0 y0 x1 y1: press, move in 20 steps, release
  local x0=$1 y0=$2 x1=$3 y1=$4 i
  xdotool mousemove "$x0" "$y0"; sleep 0.05; xdotool mousedown 1; sleep 0.05
  for i in $(seq 1 20); do
    xdotool mousemove $((x0 + (x1 - x0) * i / 20)) $((y0 + (y1 - y0) * i / 20)); sleep 0.03
  done
  sleep 0.05; xdotool mouseup 1; sleep 0.1
}
log_has() { grep -q -- "$1" "$data/coloring-book.log" 2>/dev/null; }
full="${W}x${H}+0+0"

# ---- 1. the splash ---------------------------------------------------------------------------
shot 00-empty
SDL_AUDIODRIVER=dummy "$bin" --size ${W}x${H} --data-dir "$data" --cache-dir "$cache" \
  >"$tmp/game.out" 2>"$tmp/game.err" &
game_pid=$!
wait_change "$out/00-empty.png" "$full" 0.2 10 "splash"
sleep 0.5
shot 01-splash
kill -0 "$game_pid" 2>/dev/null || fail "the game exited at start: $(cat "$tmp/game.err")"
xdotool search --pid "$game_pid" >/dev/null 2>&1 || xdotool search --name . >/dev/null 2>&1 ||
  fail "the game has no window"
for _ in $(seq 50); do log_has "Data folder: $data" && break; sleep 0.1; done
log_has "Data folder: $data" || fail "the log in the data folder does not name it"
log_has "Cache folder: $cache" || fail "the log does not name the cache folder"
log_has "Renderer: " || fail "the log does not name the renderer"
splash_rgb=$(mean_rgb "$out/01-splash.png" "$full")
step "1 splash: shown (mean colour $splash_rgb)"

# ---- 2. home, after about 3 s ----------------------------------------------------------------
wait_change "$out/01-splash.png" "$full" 0.3 8 "splash to home"
sleep 1
wait_still "$full" 5
shot 02-home
play=$(geom PlayButton)
play_rgb=$(mean_rgb "$out/02-home.png" "$play")
read -r r g b <<<"$play_rgb"
# The play button is green: green well above red and blue.
[ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 20)) ] || fail "home: no green play button at $play (mean $play_rgb)"
step "2 home: play button at $play (mean colour $play_rgb)"

# ---- 3. play: the picture list ---------------------------------------------------------------
click_at "$(cx PlayButton)" "$(cy PlayButton)"
wait_change "$out/02-home.png" "$full" 0.3 5 "play button"
sleep 0.5
wait_still "$full" 5
shot 03-list
card=$(geom Item0)
card_rgb=$(mean_rgb "$out/03-list.png" "$card")
read -r r g b <<<"$card_rgb"
# The card: white paper with black line art; the home screen's blue background gone there.
[ "$r" -gt 180 ] && [ "$g" -gt 180 ] && [ "$b" -gt 180 ] || fail "list: no white card at $card (mean $card_rgb)"
dark=$(convert "$out/03-list.png" -crop "$card" +repage -colorspace Gray -threshold 30% -negate -format '%[fx:mean]' info:)
gt "$dark" 0.01 || fail "list: the card at $card shows no line art (dark fraction $dark)"
step "3 list: card at $card (mean colour $card_rgb, line art $dark)"

# ---- 4. tap the current card: the canvas -----------------------------------------------------
click_at "$(cx Item0)" "$(cy Item0)"
wait_change "$out/03-list.png" "$full" 0.3 5 "card tap"
sleep 0.5
wait_still "$full" 5
shot 04-canvas
board=$(geom PaintingBoard)
red=$(convert "$out/04-canvas.png" -crop "$board" +repage -fx 'r>0.7&&g<0.3&&b<0.3' -format '%[fx:mean]' info:)
home_rgb=$(mean_rgb "$out/04-canvas.png" "$(geom HomeButton)")
read -r r g b <<<"$home_rgb"
[ "$r" -gt 180 ] && [ "$b" -lt 120 ] || fail "canvas: no yellow home button at $(geom HomeButton) (mean $home_rgb)"
step "4 canvas: board at $board (red before painting: $red)"

# ---- 5. paint: red pencil strokes, then another colour with the marker ---------------------
# Where the strokes go, in percent of the board (picture 0, the house): the pencil crosses in
# the open sky left of the house, the marker runs along the ground right of the path. A
# stroke paints the area it starts in only, so these start clear of the outlines.
bx=${X[PaintingBoard]} by=${Y[PaintingBoard]} bw=${RW[PaintingBoard]} bh=${RH[PaintingBoard]}
bp() { echo $((bx + bw * $1 / 100)) $((by + bh * $2 / 100)); }
stroke $(bp 3 50) $(bp 20 75)
stroke $(bp 3 75) $(bp 20 50)
sleep 0.5
shot 05-painted
is_red='r>0.7&&g<0.3&&b<0.3'
frac() { convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:mean]' info:; }
sky="$((bw * 22 / 100))x$((bh * 30 / 100))+$((bx + bw * 1 / 100))+$((by + bh * 48 / 100))"
f=$(diff_fraction "$out/04-canvas.png" "$out/05-painted.png" "$board")
gt "$f" 0.005 || fail "paint: the board did not change after two strokes ($f of it)"
red=$(frac "$out/04-canvas.png" "$sky" "$is_red") red2=$(frac "$out/05-painted.png" "$sky" "$is_red")
gt "$red2" "$(python3 -c "print($red + 0.03)")" || fail "paint: no red strokes in the sky at $sky (red $red -> $red2)"
step "5 pencil: two red strokes changed $f of the board (red in $sky: $red -> $red2)"

# Swatch 6 is teal (green and blue well above red): the marker paints it translucent, still teal.
is_teal='g>r+0.12&&b>r+0.12'
sw=$(frac "$out/05-painted.png" "$(geom Swatch6)" "$is_teal")
gt "$sw" 0.3 || fail "palette: Swatch6 at $(geom Swatch6) is not teal ($sw of it)"
click_at "$(cx Swatch6)" "$(cy Swatch6)"; sleep 0.3
click_at "$(cx MarkerButton)" "$(cy MarkerButton)"; sleep 0.3
shot 06-marker-picked
ind=$(diff_fraction "$out/05-painted.png" "$out/06-marker-picked.png" "$(geom MarkerButton)")
gt "$ind" 0.02 || fail "marker: the marker button shows no change when picked ($ind)"
stroke $(bp 56 90) $(bp 94 90)
stroke $(bp 56 95) $(bp 94 95)
sleep 0.5
shot 07-marker
ground="$((bw * 42 / 100))x$((bh * 12 / 100))+$((bx + bw * 54 / 100))+$((by + bh * 86 / 100))"
f2=$(diff_fraction "$out/05-painted.png" "$out/07-marker.png" "$ground")
gt "$f2" 0.05 || fail "marker: the board did not change under the marker strokes ($f2 of $ground)"
near0=$(frac "$out/05-painted.png" "$ground" "$is_teal") near=$(frac "$out/07-marker.png" "$ground" "$is_teal")
gt "$near" "$(python3 -c "print($near0 + 0.05)")" ||
  fail "marker: the strokes at $ground are not teal ($near0 -> $near)"
step "6 marker in teal: changed $f2 of $ground (teal $near0 -> $near)"

# ---- 6. the screenshot button, its file and the preview -----------------------------------
[ ! -e "$cache/shared img.png" ] || fail "screenshot: a file was there before the button"
click_at "$(cx ScreenshotButton)" "$(cy ScreenshotButton)"
for _ in $(seq 100); do [ -s "$cache/shared img.png" ] && break; sleep 0.1; done
[ -s "$cache/shared img.png" ] || fail "screenshot: no \"shared img.png\" in the cache folder after 10 s"
sleep 0.5
size=$(python3 - "$cache/shared img.png" <<'PY'
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat, w, h = 8, b'', 0, 0
while pos < len(d):
    n, t = struct.unpack('>I4s', d[pos:pos + 8]); body = d[pos + 8:pos + 8 + n]
    if t == b'IHDR': w, h = struct.unpack('>II', body[:8])
    if t == b'IDAT': idat += body
    pos += 12 + n
zlib.decompress(idat)  # the whole picture decodes
print(f'{w}x{h}')
PY
) || fail "screenshot: \"shared img.png\" is no readable PNG"
for _ in $(seq 50); do log_has "Screen captured to $cache/shared img.png" && break; sleep 0.1; done
log_has "Screen captured to $cache/shared img.png" || fail "screenshot: the log does not say the screen was captured"
[ "$size" = "${W}x${H}" ] || fail "screenshot: \"shared img.png\" is $size, not the window's ${W}x${H}"
cp "$cache/shared img.png" "$out/08-shared-img.png"
f3=$(diff_fraction "$out/07-marker.png" "$out/08-shared-img.png" "$board")
gt 0.02 "$f3" || fail "screenshot: \"shared img.png\" is not the painted canvas ($f3 of the board differs)"
wait_still "$full" 5
shot 09-preview
[ -n "${X[PreviewPanel]:-}" ] || fail "could not locate PreviewPanel"
f4=$(diff_fraction "$out/07-marker.png" "$out/09-preview.png" "$(geom PreviewPanel)")
gt "$f4" 0.2 || fail "screenshot: no preview shown over the canvas ($f4 of $(geom PreviewPanel) changed)"
step "7 screenshot: \"shared img.png\" $size, the canvas ($f3 differs); preview shown ($f4)"

click_at "$(cx PreviewCloseButton)" "$(cy PreviewCloseButton)"
sleep 0.5
wait_still "$full" 5
shot 10-preview-closed
f5=$(diff_fraction "$out/07-marker.png" "$out/10-preview-closed.png" "$board")
gt 0.01 "$f5" || fail "preview close: the canvas is not back as it was ($f5 of the board differs)"
step "8 preview closed: the canvas is back ($f5 differs)"

# ---- 7. home button: the list, whose card shows the strokes --------------------------------
click_at "$(cx HomeButton)" "$(cy HomeButton)"
wait_change "$out/10-preview-closed.png" "$full" 0.3 5 "home button"
sleep 0.5
wait_still "$full" 8
shot 11-list-after
f6=$(diff_fraction "$out/03-list.png" "$out/11-list-after.png" "$card")
gt "$f6" 0.01 || fail "list after painting: the card at $card looks as before ($f6 differs)"
# The strokes on the card: red on its left, teal along its bottom right.
cw=${RW[Item0]} ch=${RH[Item0]} cxx=${X[Item0]} cyy=${Y[Item0]}
csky="$((cw * 22 / 100))x$((ch * 30 / 100))+$((cxx + cw * 1 / 100))+$((cyy + ch * 48 / 100))"
cground="$((cw * 42 / 100))x$((ch * 12 / 100))+$((cxx + cw * 54 / 100))+$((cyy + ch * 86 / 100))"
cred0=$(frac "$out/03-list.png" "$csky" "$is_red") cred=$(frac "$out/11-list-after.png" "$csky" "$is_red")
gt "$cred" "$(python3 -c "print($cred0 + 0.02)")" || fail "list after painting: no red strokes on the card at $csky ($cred0 -> $cred)"
cnear0=$(frac "$out/03-list.png" "$cground" "$is_teal") cnear=$(frac "$out/11-list-after.png" "$cground" "$is_teal")
gt "$cnear" "$(python3 -c "print($cnear0 + 0.03)")" ||
  fail "list after painting: no teal strokes on the card at $cground ($cnear0 -> $cnear)"
kill -0 "$game_pid" 2>/dev/null || fail "the game is gone at the end"
if grep -qi "error\|fail" "$tmp/game.err" 2>/dev/null; then
  grep -i "error\|fail" "$tmp/game.err" | grep -v "ad unit identifier is empty\|Failed to load the ad\|FailedToLoad" |
    sed 's/^/playthrough: game stderr: /' || true
fi
step "9 list after painting: the card changed ($f6), red $cred0 -> $cred, teal $cnear0 -> $cnear"
step "PASSED; screenshots in $out"
