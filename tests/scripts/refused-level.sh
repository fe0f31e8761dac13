#!/usr/bin/env bash
# A level file the game refuses: the run logs one error naming the file and member, shows a
# message on the empty board and moves the player on to the next level by itself.
set -euo pipefail
tether="$1"
source_dir="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tether-refused.XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo '{"Width": 3, "Height": 0, "Rows": [], "From": [], "To": []}' >"$work/Bad.json"
cp "$source_dir/content/levels/Level01.json" "$work/Good.json"
echo '{"Levels": ["Bad.json", "Good.json"]}' >"$work/levels.json"

out=$("$tether" --headless --levels "$work" --frames 400 --seed 1 --data-dir "$work/data" 2>&1)
fail() { echo "$1" >&2; echo "$out" >&2; exit 1; }
grep -qF 'Error: Bad.json: member "Height": expected a whole number from 1 to 64, got 0' <<<"$out" ||
  fail "no error naming the file and the member"
[[ $(grep -c '^\[Error\]' <<<"$out") == 1 ]] || fail "expected exactly one error"
grep -qF 'Progress trace: level 2 set up in scene 5 "Good"' <<<"$out" || fail "the run did not move on to the next level"
