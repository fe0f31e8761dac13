#!/usr/bin/env bash
# Every shipped level won by the real binary: the level's recorded moves become a --script
# timeline of touches, the game starts on that level (headless, fixed seed, every screen), and
# the run must log the level's completion. One shard of the list per run, so the levels play in
# parallel: won-in-game.sh TETHER TETHER_LEVELS SOURCE_DIR SHARD SHARDS
set -euo pipefail
tether="$1"
tool="$2"
source_dir="$3"
shard="$4"
shards="$5"
levels="$source_dir/content/levels"
work="$(mktemp -d "${TMPDIR:-/tmp}/tether-won-in-game.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The level files in list order, read without a JSON parser: one quoted name per entry.
mapfile -t names < <(grep -o '"[^"]*\.json"' "$levels/levels.json" | tr -d '"')
[[ ${#names[@]} -gt 0 ]] || { echo "no levels in $levels/levels.json" >&2; exit 1; }

# The first touch comes well after the level is set up and its blocks rest; the run then lasts
# past the last touch for the last merges and the victory screen.
first_frame=100
tail_frames=900
failed=0
played=0
for ((i = shard; i < ${#names[@]}; i += shards)); do
  name="${names[$i]}"
  number=$((i + 1))
  script="$work/${name%.json}.script.json"
  if ! "$tool" script "$levels/$name" "$script" --first "$first_frame" >"$work/tool.log" 2>&1; then
    echo "$name: no winning timeline from its moves: $(cat "$work/tool.log")" >&2
    failed=$((failed + 1))
    continue
  fi
  last=$(grep -o '"frame": [0-9]*' "$script" | tail -1 | grep -o '[0-9]*$')
  frames=$((last + tail_frames))
  data="$work/data-$number"
  out=$("$tether" --headless --levels "$levels" --start-level "$number" --frames "$frames" --seed 1 \
    --size 720x1280 --data-dir "$data" --script "$script" 2>&1) || {
    echo "$name: the game exited with status $? after $frames frames" >&2
    echo "$out" | tail -20 >&2
    failed=$((failed + 1))
    continue
  }
  played=$((played + 1))
  if ! grep -qF "set up in scene" <<<"$out" || ! grep -qF "\"${name%.json}\"" <<<"$out"; then
    echo "$name: the run did not start on this level" >&2
    failed=$((failed + 1))
  elif ! grep -qF 'Log: Analytics: Complete' <<<"$out" ||
    ! grep -q '"event":"level_completed"' "$data/analytics.jsonl" 2>/dev/null; then
    echo "$name: its moves did not win it in the game ($frames frames, first touch at frame $first_frame)" >&2
    failed=$((failed + 1))
  elif grep -q '^\[Error\]\|^\[Exception\]' <<<"$out"; then
    echo "$name: the winning run logged errors:" >&2
    grep '^\[Error\]\|^\[Exception\]' <<<"$out" >&2
    failed=$((failed + 1))
  fi
done
echo "shard $shard of $shards: $played levels played, $failed failed"
[[ $failed -eq 0 ]]
