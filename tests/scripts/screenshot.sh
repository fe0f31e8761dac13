#!/usr/bin/env bash
# The real binary draws through the real renderer: a headless run writes a PNG of its last frame,
# a run without a display says so in one line and carries on headless, and a screenshot that
# cannot be written fails the run with the path in the message.
set -euo pipefail
tether="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "screenshot: $1" >&2
  [[ $# -gt 1 ]] && echo "$2" >&2
  exit 1
}

# Width and height of a PNG, from its header.
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], 'rb') as f:
    head = f.read(24)
assert head[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
print('%dx%d' % struct.unpack('>II', head[16:24]))
PY
}

out=$("$tether" --headless --demo --frames 30 --size 540x960 --screenshot "$tmp/shots/demo.png" --data-dir "$tmp/data" 2>&1) ||
  fail "the headless screenshot run failed" "$out"
[[ -f "$tmp/shots/demo.png" ]] || fail "no PNG written" "$out"
[[ "$(png_size "$tmp/shots/demo.png")" == "540x960" ]] || fail "the PNG is $(png_size "$tmp/shots/demo.png"), not 540x960"

# The colour-blind palette recolours the pairs; a palette that does not exist is named with its
# option and the run goes on with the default one.
out=$("$tether" --headless --demo --frames 30 --size 540x960 --palette colorblind --screenshot "$tmp/shots/blind.png" \
  --data-dir "$tmp/data" 2>&1) || fail "the colour-blind palette run failed" "$out"
cmp -s "$tmp/shots/demo.png" "$tmp/shots/blind.png" && fail "the colour-blind palette drew the same picture"
out=$("$tether" --headless --demo --frames 30 --size 540x960 --palette mauve --screenshot "$tmp/shots/unknown.png" \
  --data-dir "$tmp/data" 2>&1) || fail "a run with an unknown palette failed" "$out"
grep -qF -- '--palette: "mauve" is not one of the palettes (default, colorblind); using default' <<<"$out" ||
  fail "an unknown palette must be named with its option" "$out"
cmp -s "$tmp/shots/demo.png" "$tmp/shots/unknown.png" || fail "an unknown palette must leave the default colours"

# The navigation demo: bots walk the floor round the boxes and each other, and log arrivals.
out=$("$tether" --headless --demo nav --frames 300 --size 640x360 --screenshot "$tmp/shots/nav.png" \
  --data-dir "$tmp/data" 2>&1) || fail "the navigation demo failed" "$out"
[[ "$(png_size "$tmp/shots/nav.png")" == "640x360" ]] || fail "the navigation demo drew no picture"
[[ "$(grep -c "Log: Bot .* got Position (" <<<"$out")" -ge 4 ]] || fail "expected the bots to log arrivals" "$out"
out=$("$tether" --headless --demo maze --frames 2 --data-dir "$tmp/data" 2>&1) || fail "an unknown demo failed" "$out"
grep -qF -- '--demo: "maze" is not a demo (board, nav); showing the board' <<<"$out" ||
  fail "an unknown demo must be named with its option" "$out"

# CTest runs with SDL's offscreen driver: no display for a window.
out=$("$tether" --demo --frames 5 --data-dir "$tmp/data" 2>&1) || fail "the run without a display failed" "$out"
[[ "$(grep -c "no display here" <<<"$out")" == 1 ]] || fail "expected one line saying there is no display" "$out"

if out=$("$tether" --headless --demo --frames 2 --screenshot /proc/no-such-folder/shot.png --data-dir "$tmp/data" 2>&1); then
  fail "a screenshot that cannot be written must fail the run" "$out"
fi
grep -qF "/proc/no-such-folder/shot.png" <<<"$out" || fail "the error must name the file" "$out"
# A disk that fills up under the write once passed for a written picture.
if out=$("$tether" --headless --demo --frames 2 --screenshot /dev/full --data-dir "$tmp/data" 2>&1); then
  fail "a screenshot onto a full disk must fail the run" "$out"
fi
grep -qF '"/dev/full": No space left on device' <<<"$out" || fail "the error must name the file and the cause" "$out"
echo "screenshot: ok"
