#!/usr/bin/env bash
# The browser build in a real browser: headless Chromium loads build/web from a local server, a
# scripted input in the page address wins level 1, the console shows the completion, the
# screenshot shows the game, and a reload continues at level 2 from the browser's storage. The
# same touches as a finger's touch events win it too; a page in Japanese draws its texts. Bad
# input (a malformed script in the address, storage or audio refused) is named in the console
# while the game plays on. The download's size is checked; the time to the first frame printed.
#   tests/web/browser-test.sh        (builds build/web first when needed)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
fail() { echo "browser-test: FAIL: $*" >&2; exit 1; }

if ! flock /tmp/tether-apt.lock scripts/install-deps --web; then
  echo "browser-test: SKIPPED: the web tools (emscripten, chromium) cannot be installed on this machine" >&2
  exit 0
fi
scripts/build-web
web="$root/build/web"
work="$(mktemp -d)"
server=""
# BROWSER_TEST_SHOTS=DIR keeps the screenshots and console logs there, to look at.
cleanup() {
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; fi
  if [[ -n "${BROWSER_TEST_SHOTS:-}" ]]; then
    mkdir -p "$BROWSER_TEST_SHOTS" && (cd "$work" && find . \( -name '*.png' -o -name console.log \) -exec cp --parents {} "$BROWSER_TEST_SHOTS" \;) || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# What a player downloads, plain and as a server would compress it.
total=0 packed=0
for f in tether.js tether.wasm tether.data; do
  total=$((total + $(stat -c %s "$web/$f")))
  packed=$((packed + $(gzip -9c "$web/$f" | wc -c)))
done
echo "browser-test: download $((total / 1024)) KiB, $((packed / 1024)) KiB gzipped"
(( total < 4 * 1024 * 1024 )) || fail "tether.js + .wasm + .data is $total bytes, over 4 MiB"
(( packed < 1536 * 1024 )) || fail "tether.js + .wasm + .data gzipped is $packed bytes, over 1.5 MiB"

# A free port on the loopback interface; the server answers before the browser starts.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
page="http://127.0.0.1:$port/index.html"
quote() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$1"; }
browse() {  # browse NAME URL STEP...: one browser with a profile of its own
  local name="$1" url="$2"; shift 2
  BROWSER_PROFILE="$work/$name-profile" python3 tests/web/browser.py "$url" "$work/$name" "$@" ||
    fail "$name: see the console above"
}

# Level 1 won by the desktop end-to-end test's timeline of touches; then a reload of the same
# profile starts at level 2, and the page follows a change of size and pixel ratio.
script="$(quote "$(cat tests/services/data/Level01-win.json)")"
browse play "$page?script=$script" \
  'wait:first frame drawn@120' \
  'wait:Progress trace: level 1 set up in scene 4 "Level01"@120' \
  'wait:Log: Analytics: Complete@240' \
  "wait:tether: progress saved to the browser's storage@60" \
  shot:won \
  reload \
  'wait:Progress trace: level 2 set up in scene 5 "Level02"@120' \
  sleep:3 shot:level2 \
  size:800x450@1.5 sleep:2 shot:landscape \
  absent:uncaught
grep -ao 'first frame drawn [0-9]* ms after the page began loading' "$work/play/console.log" | head -1 |
  sed 's/^/browser-test: /'
for shot in won level2 landscape; do
  python3 tests/web/png_check.py "$work/play/$shot.png" || fail "the screenshot \"$shot\" is not the game"
done

# A finger: the same timeline of touches as DevTools touch events on the page, as a phone's
# browser gives them, wins level 1.
browse touch "$page" \
  'wait:Progress trace: level 1 set up@120' sleep:1 touch:tests/services/data/Level01-win.json \
  'wait:Log: Analytics: Complete@120' absent:uncaught

# A page in Japanese draws its texts with the packaged CJK face the texts ask for.
browse japanese "$page" \
  "inject:Object.defineProperty(navigator, 'languages', {get: () => ['ja-JP']});" \
  'wait:Progress trace: level 1 set up@120' sleep:2 shot:japanese 'absent:was not found'
python3 tests/web/png_check.py "$work/japanese/japanese.png" || fail "the screenshot \"japanese\" is not the game"

# Bad input: each is named in the console and level 1 is set up all the same.
browse notjson "$page?script=$(quote '{"events":[')" \
  'wait:the script in the page address is not JSON@120' 'wait:Progress trace: level 1 set up@120'
browse badscript "$page?script=$(quote '{"events":[{"frame":-3,"touch":"began","id":0,"x":1,"y":1}]}')" \
  'wait:the script in the page address:@120' 'wait:playing without it@5' 'wait:Progress trace: level 1 set up@120'
browse nostorage "$page" \
  "inject:Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});" \
  "wait:the browser's storage is unavailable@120" 'wait:Progress trace: level 1 set up@120'
browse noaudio "$page" \
  'inject:window.AudioContext = undefined; window.webkitAudioContext = undefined;' \
  'wait:the game runs silent@120' 'wait:Progress trace: level 1 set up@120'
browse storagefull "$page?script=$script" \
  "inject:IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };" \
  'wait:Log: Analytics: Complete@240' "wait:saving progress to the browser's storage failed@60" \
  sleep:2 absent:uncaught
echo "browser-test: level 1 won in the browser by script and by touch, progress kept over a reload, Japanese drawn, bad input named in the console"
