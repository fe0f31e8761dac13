#!/usr/bin/env bash
# What a hostile user can put where the game reads: no file of the wrong kind hangs the game or
# runs it out of memory, each is named in a clear message, and the game carries on where it can.
set -euo pipefail
tether="$1"
tmp="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "hostile-files: $1" >&2
  [[ $# -gt 1 ]] && echo "$2" >&2
  exit 1
}
# Runs the game with a time limit: a hang is a failure of its own, not a stuck test.
run() { timeout 60 "$tether" "$@" 2>&1; }

mkfifo "$tmp/fifo.json"
for script in /dev/zero "$tmp/fifo.json"; do
  status=0
  out=$(run --headless --frames 5 --script "$script" --data-dir "$tmp/data") || status=$?
  [[ $status == 2 ]] || fail "--script $script: expected exit status 2, got $status" "$out"
  grep -qF "cannot read the input script \"$script\": not a regular file" <<<"$out" ||
    fail "--script $script: the error must name the script" "$out"
done

status=0
out=$(run --headless --frames 5 --data-dir "") || status=$?
[[ $status == 2 ]] || fail "--data-dir \"\": expected exit status 2, got $status" "$out"
grep -qF -- '--data-dir: expected a folder, got an empty name' <<<"$out" || fail "--data-dir \"\" must be refused" "$out"

# analytics.jsonl as a FIFO once hung the game at the first level start.
mkdir -p "$tmp/fifo-data"
mkfifo "$tmp/fifo-data/analytics.jsonl"
out=$(run --headless --frames 240 --until-level 1 --data-dir "$tmp/fifo-data") || fail "the run with a FIFO for analytics failed" "$out"
grep -qF "Progress trace: level 1 set up" <<<"$out" || fail "level 1 was never set up" "$out"
grep -qF "analytics.jsonl\": not a regular file (a FIFO)" <<<"$out" || fail "the FIFO must be named" "$out"

# A level list that never ends and a level file that never opens: the game starts all the same.
mkdir -p "$tmp/levels"
ln -s /dev/zero "$tmp/levels/levels.json"
out=$(run --headless --frames 120 --levels "$tmp/levels" --data-dir "$tmp/data") || fail "the run with /dev/zero for the list failed" "$out"
grep -qF "cannot read the level list \"$tmp/levels/levels.json\"" <<<"$out" || fail "the list must be named" "$out"
rm "$tmp/levels/levels.json"
echo '{"Levels": ["Fifo.json"]}' >"$tmp/levels/levels.json"
mkfifo "$tmp/levels/Fifo.json"
out=$(run --headless --frames 240 --levels "$tmp/levels" --data-dir "$tmp/data") || fail "the run with a FIFO level failed" "$out"
grep -qF "cannot read the level \"$tmp/levels/Fifo.json\": not a regular file (a FIFO)" <<<"$out" ||
  fail "the FIFO level must be named" "$out"

# Two games on one data folder: the second is told and saves nothing, so the first one's
# progress is never undone; the lock goes with the first game, even when it is killed.
shared="$tmp/shared"
"$tether" --headless --frames 100000000 --data-dir "$shared" >"$tmp/first.log" 2>&1 &
pids+=($!)
first=$!
for _ in $(seq 1 200); do
  if [[ -f "$shared/tether.lock" ]] && ! flock -n "$shared/tether.lock" true; then break; fi
  sleep 0.05
done
flock -n "$shared/tether.lock" true && fail "the first game does not hold the data folder" "$(cat "$tmp/first.log")"
progress() { cat "$shared/GameStorage.json" 2>/dev/null || echo "no file"; }
before=$(progress)
status=0
out=$(run --save-loop 50 --data-dir "$shared") || status=$?
[[ $status != 0 ]] || fail "the second game reported its saves as done" "$out"
grep -qF "another Tether is playing with the data folder \"$shared\"; this one plays on without saving" <<<"$out" ||
  fail "the second game must be told" "$out"
[[ "$(progress)" == "$before" ]] || fail "the second game wrote the progress file" "$out"
kill -9 "$first"
wait "$first" 2>/dev/null || true
out=$(run --save-loop 3 --data-dir "$shared") || fail "after the first game died, saving must work again" "$out"
grep -qF "saved 3 times" <<<"$out" || fail "expected three saves" "$out"
grep -qF "another Tether" <<<"$out" && fail "a dead game's lock was still in force" "$out"
echo "hostile-files: ok"
