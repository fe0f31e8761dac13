#!/usr/bin/env bash
# The real binary across restarts: where progress is kept, that a run goes on from the level the
# last one saved, that an unreadable file is kept aside rather than overwritten, and that the
# remote configuration file is read (or its absence reported) without holding the start-up; a
# level won from a timeline of touches carries the next run to the next level.
set -euo pipefail
tether="$1"
source_dir="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tether-progression.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$1" >&2
  [[ -n "${2:-}" ]] && echo "$2" >&2
  exit 1
}
expect() {  # expect TEXT OUTPUT
  grep -qF -- "$1" <<<"$2" || fail "missing from the log: $1" "$2"
}
has_file() {  # has_file PATH TEXT
  [[ -f "$1" ]] || fail "no file $1"
  [[ "$(cat "$1")" == "$2" ]] || fail "$1 holds $(cat "$1"), expected $2"
}

# A first run reads nothing it has not got and writes nothing.
dir="$work/fresh"
out=$("$tether" --headless --until-startup --frames 600 --data-dir "$dir" 2>&1)
expect 'Log: Icoming config/{"RemoteConfigData":"","OrderOfLevels":""}' "$out"
[[ ! -e "$dir/GameStorage.json" ]] || fail "a run that won nothing wrote $dir/GameStorage.json"

# Progress saved by one process is where the next one goes on.
dir="$work/restart"
out=$("$tether" --save-loop 3 --data-dir "$dir" 2>&1)
expect "level 4" "$out"
out=$("$tether" --save-loop 2 --data-dir "$dir" 2>&1)
expect "level 6" "$out"
has_file "$dir/GameStorage.json" '{"Level":6}'

# An unreadable file is reported, kept as it was until the next save, then moved aside.
dir="$work/broken"
mkdir -p "$dir"
printf '{"Lev' >"$dir/GameStorage.json"
out=$("$tether" --save-loop 1 --data-dir "$dir" 2>&1)
expect 'Error: Storages: GameStorage.json: malformed JSON' "$out"
expect 'was moved aside to' "$out"
has_file "$dir/GameStorage.json.bad" '{"Lev'
has_file "$dir/GameStorage.json" '{"Level":2}'

# Without --data-dir the folder follows XDG_DATA_HOME, else HOME.
XDG_DATA_HOME="$work/xdg" "$tether" --save-loop 1 >/dev/null 2>&1
has_file "$work/xdg/tether/GameStorage.json" '{"Level":2}'
env -u XDG_DATA_HOME HOME="$work/home" "$tether" --save-loop 1 >/dev/null 2>&1
has_file "$work/home/.local/share/tether/GameStorage.json" '{"Level":2}'

# The remote configuration file, named or in the data folder; a missing one is said to be.
dir="$work/remote"
mkdir -p "$dir"
printf '%s' '{"RemoteConfigData":"{\"EnableBar\":false}","OrderOfLevels":"{\"OrderOfLevels\":[1,0]}"}' \
  >"$dir/remote-config.json"
out=$("$tether" --headless --until-startup --frames 600 --data-dir "$dir" 2>&1)
expect 'Log: Loaded remote data: {"Data":{"EnableBar":false,"FaceID":0}}' "$out"
expect 'Log: Loaded levels data: {"OrderOfLevels":[1,0]}' "$out"
cp "$dir/remote-config.json" "$work/elsewhere.json"
rm "$dir/remote-config.json"
out=$("$tether" --headless --until-startup --frames 600 --data-dir "$dir" --remote-config "$work/elsewhere.json" 2>&1)
expect 'Log: Loaded levels data: {"OrderOfLevels":[1,0]}' "$out"
out=$("$tether" --headless --until-startup --frames 600 --data-dir "$dir" --remote-config "$work/none.json" 2>&1)
expect '--remote-config: no file' "$out"
expect 'Log: Icoming config/{"RemoteConfigData":"","OrderOfLevels":""}' "$out"

# Bad values of the flags are named, and the run carries on.
out=$("$tether" --headless --until-startup --frames 600 --data-dir "$dir" --start-level 0 --until-level x 2>&1)
expect '--start-level' "$out"
expect '--until-level: expected a whole number' "$out"
expect 'Start-up trace: waiting for the remote configuration' "$out"

# A timeline handed over by a web page's address is the visitor's input, not the developer's: a
# bad one is named and the game starts without it (a bad --script still stops the run).
printf '%s' '{"events":[{"frame":-3,"touch":"began","id":0,"x":1,"y":1}]}' >"$work/bad-script.json"
out=$("$tether" --headless --until-startup --frames 600 --data-dir "$dir" --page-script "$work/bad-script.json" 2>&1) ||
  fail "a bad --page-script stopped the game" "$out"
expect 'the script in the page address' "$out"
expect 'playing without it' "$out"
expect 'Start-up trace: waiting for the remote configuration' "$out"
if "$tether" --headless --frames 1 --data-dir "$dir" --script "$work/bad-script.json" >/dev/null 2>&1; then
  fail "a bad --script no longer stops the run"
fi

# A level won from a timeline of touches is saved; the next process starts at the next level.
dir="$work/play"
out=$("$tether" --headless --script "$source_dir/tests/services/data/Level01-win.json" --frames 500 --data-dir "$dir" 2>&1)
expect 'Progress trace: level 1 set up in scene 4 "Level01"' "$out"
expect 'Log: Analytics: Complete' "$out"
has_file "$dir/GameStorage.json" '{"Level":2}'
grep -qF '{"event":"level_completed","level":1,"score":0}' "$dir/analytics.jsonl" || fail "no completion in analytics.jsonl"
out=$("$tether" --headless --until-level 2 --frames 600 --data-dir "$dir" 2>&1)
expect 'Progress trace: level 2 set up in scene 5 "Level02"' "$out"

# A remote order reorders the levels: level 2 plays the first level scene.
printf '%s' '{"OrderOfLevels":"{\"OrderOfLevels\":[1,0]}"}' >"$dir/remote-config.json"
out=$("$tether" --headless --until-level 2 --frames 600 --data-dir "$dir" 2>&1)
expect 'Progress trace: level 2 set up in scene 4 "Level01"' "$out"

# A developer's run begun in a level scene sets that scene up at once, as the level it is (the
# label reads it), whatever the saved level.
out=$("$tether" --headless --start-level 3 --until-level 3 --frames 60 --data-dir "$dir" 2>&1)
expect 'Progress trace: level 3 set up in scene 6 "Level03" (frame 1)' "$out"
# Past the last listed level the saved level wraps onto the list again, however long it is.
count=$(grep -c '"Level[^"]*\.json"' "$source_dir/content/levels/levels.json")
rm -f "$dir/remote-config.json"
printf '{"Level":%d}' $((count + 2)) >"$dir/GameStorage.json"
out=$("$tether" --headless --until-level $((count + 2)) --frames 600 --data-dir "$dir" 2>&1)
expect "Progress trace: level $((count + 2)) set up in scene 5 \"Level02\"" "$out"

# Soak runs play each level by its own timeline, counted from the level's set-up; a level
# without one is won for it with a warning, and the run goes on to the next.
dir="$work/level-scripts"
mkdir -p "$dir/scripts"
"$(dirname "$tether")/tools/tether-levels" script "$source_dir/content/levels/Level02.json" \
  "$dir/scripts/Level02.json" --first 30 >/dev/null
out=$("$tether" --headless --size 720x1280 --level-scripts "$dir/scripts" --until-level 3 --frames 3000 \
  --data-dir "$dir/data" 2>&1)
expect 'Level scripts: cannot read the input script' "$out"
expect 'Level scripts: level 1 (Level01) has no timeline; won for it' "$out"
expect 'Level scripts: level 2 won by its touches' "$out"
expect 'Progress trace: level 3 set up' "$out"
echo "progression: restarts, unreadable files, data folders and remote configuration checked"
