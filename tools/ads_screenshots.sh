#!/bin/sh
# Renders the house ads through the game's script driver: the banner on the home and list
# screens, an interstitial between pictures and a rewarded card, at 1280 x 720 and 800 x 1280,
# as PNG files in the folder given (created if needed). A loopback HTTPS server (python3, on
# 127.0.0.1 only, gone after at most five minutes, with a certificate openssl makes for it)
# serves the configuration, a game list and icons made from the game's own stickers.
#   tools/ads_screenshots.sh OUT_DIR [GAME_BINARY]
set -eu
out=${1:?usage: tools/ads_screenshots.sh OUT_DIR [GAME_BINARY]}
bin=${2:-build/rel/app/coloring-book}
assets=$(cd "$(dirname "$0")/../assets" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/www/moregames"
cp "$assets/app_icon.png" "$work/www/icon0.png"
cp "$assets/stickers/fish.png" "$work/www/icon1.png"
cp "$assets/stickers/rainbow.png" "$work/www/icon2.png"
# The game fetches its configuration over HTTPS only: a certificate for 127.0.0.1 that is its
# own CA, handed to the game with --ca-file.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -addext basicConstraints=critical,CA:TRUE \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
python3 - "$work" <<'PY' &
import functools, http.server, ssl, sys, threading, time
work = sys.argv[1]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=work + "/www")
handler.log_message = lambda *a: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(work + "/cert.pem", work + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
base = "https://127.0.0.1:%d" % server.server_address[1]
games = [("Happy Farm Puzzles", 0), ("Ocean Friends", 1), ("Rainbow Races", 2)]
with open(work + "/www/moregames/moregame.json", "w") as f:
    f.write('{"allgames":[' + ",".join(
        '{"Name":"%s","IconUrl":"%s/icon%d.png","StoreUrl":"https://store.example.org/%d"}' % (n, base, i, i)
        for n, i in games) + "]}")
with open(work + "/www/moregames/txtmanager.json", "w") as f:
    f.write('{"gameads":[{"namee":"coloring","idd":"app-1","bann":"banner-1","intt":"inter-1"}]}')
with open(work + "/base", "w") as f:
    f.write(base)
threading.Thread(target=server.serve_forever, daemon=True).start()
time.sleep(300)
PY
server=$!
for i in $(seq 100); do [ -s "$work/base" ] && break; sleep 0.05; done
base=$(cat "$work/base")

for size in 1280x720 800x1280; do
  script="$work/script-$size.txt"
  cat >"$script" <<SCRIPT
data-dir $work/$size
scene HomeScene
frames 30
scene MainScene
frames 30
scene HomeScene
frames 30
screenshot $out/$size-home-banner.png
scene MainScene
frames 30
screenshot $out/$size-list-banner.png
ads advance-clock 200
picture ColoringList0 0
scene PaintScene
frames 2
call OnHomeButtonClicked
frames 2
picture ColoringList0 0
scene PaintScene
frames 2
call OnHomeButtonClicked
frames 30
screenshot $out/$size-interstitial-waiting.png
frames 100
screenshot $out/$size-interstitial.png
click AdCardClose
ads load rewarded demo
frames 2
ads show rewarded
frames 80
screenshot $out/$size-rewarded.png
frames 240
screenshot $out/$size-rewarded-done.png
ads
SCRIPT
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --script "$script" --size "$size" \
    --config-host "$base" --ca-file "$work/cert.pem" >"$out/$size-ads.txt"
done
echo "screenshots in $out"
