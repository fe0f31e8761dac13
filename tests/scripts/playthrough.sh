#!/usr/bin/env bash
# A level won through the real binary from a timeline of touches only: a moving block dragged
# off the board frees a pair, whose leaving drops the death block that kept the top pair apart,
# then a block pulled out of the bottom row lets both bottom pairs merge. The same run without
# the timeline wins nothing.
set -euo pipefail
tether="$1"
source_dir="$2"
fixtures="$source_dir/tests/fixtures/playthrough"
work="$(mktemp -d "${TMPDIR:-/tmp}/tether-playthrough.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$1" >&2
  [[ -n "${2:-}" ]] && echo "$2" >&2
  exit 1
}
expect() {  # expect TEXT OUTPUT
  grep -qF -- "$1" <<<"$2" || fail "missing from the log: $1" "$2"
}

play() {  # play DATA_DIR [FLAGS...]
  local dir="$1"
  shift
  "$tether" --headless --levels "$fixtures" --start-level 1 --frames 700 --seed 7 --data-dir "$dir" "$@" 2>&1
}

out=$(play "$work/won" --script "$fixtures/Playthrough.script.json")
expect 'Log: Progress trace: level 1 set up in scene 4 "Playthrough"' "$out"
expect 'Log: Analytics: Complete' "$out"
grep -q '"event":"level_completed","level":1' "$work/won/analytics.jsonl" ||
  fail "no completion reported in analytics.jsonl" "$(cat "$work/won/analytics.jsonl")"
if grep -q '^\[Error\]\|^\[Exception\]' <<<"$out"; then
  fail "the play-through logged errors:" "$out"
fi

out=$(play "$work/idle")
expect 'Log: Analytics: Start' "$out"
if grep -qF 'Analytics: Complete' <<<"$out"; then
  fail "the level was won without a touch" "$out"
fi
