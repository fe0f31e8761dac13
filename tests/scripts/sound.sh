#!/usr/bin/env bash
# The sound of a won level, read from the headless twin's record (--sound-log): the music loops
# from the start, picking blocks up ticks, merges pop without the same pop twice in a row, items
# knock into the bar and victory sounds. --mute makes all of it silent; the game screen's sound
# button and the M key switch it off and on again.
set -euo pipefail
tether="$1"
source_dir="$2"
fixtures="$source_dir/tests/fixtures/playthrough"
work="$(mktemp -d "${TMPDIR:-/tmp}/tether-sound.XXXXXX")"
trap 'rm -rf "$work"' EXIT

play() {  # play NAME [FLAGS...]
  local name="$1"
  shift
  "$tether" --headless --levels "$fixtures" --start-level 1 --frames 700 --seed 7 --data-dir "$work/$name" \
    --sound-log "$work/$name.jsonl" "$@" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; exit 1; }
  if grep -q '^\[Error\]\|^\[Exception\]\|^\[Warning\] Warning: sound' "$work/$name.log"; then
    echo "$name: the run logged errors or sound warnings:" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
}

play won --script "$fixtures/Playthrough.script.json"
play muted --script "$fixtures/Playthrough.script.json" --mute

# The playthrough with a tap on the sound button (top left) first and the M key later.
python3 - "$fixtures/Playthrough.script.json" "$work/toggled.script.json" <<'PY'
import json, sys
events = json.load(open(sys.argv[1]))["events"]
events += [{"frame": 10, "mouse": "down", "button": 0, "x": 104, "y": 1820},
           {"frame": 11, "mouse": "up", "button": 0, "x": 104, "y": 1820},
           {"frame": 150, "key": "m"}]
json.dump({"events": events}, open(sys.argv[2], "w"))
PY
play toggled --script "$work/toggled.script.json"

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def plays(name):
    return [json.loads(line) for line in open(f"{work}/{name}.jsonl")]
def fail(why, got):
    sys.exit(f"{why}\n" + "\n".join(json.dumps(p) for p in got))

won = plays("won")
clips = [p["clip"] for p in won]
if not won or won[0]["clip"] != "Sounds/MusicLoop" or not won[0]["loop"] or won[0]["source"] != "Music":
    fail("the music does not loop on the Music source from the start", won)
for clip in ("Sounds/DragStart", "Sounds/BarLand", "Sounds/Victory"):
    if clip not in clips:
        fail(f"{clip} never played", won)
pops = [c for c in clips if c.startswith("Sounds/MergePop")]
if len(pops) < 2 or any(a == b for a, b in zip(pops, pops[1:])):
    fail("merge pops missing or the same pop twice in a row", won)
if any(p["muted"] for p in won) or any(p["source"] != "SFX" for p in won[1:]):
    fail("effects not all on the SFX source, or muted", won)

muted = plays("muted")
if [p["clip"] for p in muted] != clips or not all(p["muted"] for p in muted):
    fail("--mute did not play the same sounds silently", muted)

toggled = plays("toggled")
click = [p for p in toggled if p["clip"] == "Sounds/ButtonClick"]
if len(click) != 1 or not click[0]["muted"]:
    fail("the sound button's tap did not click once, muted", toggled)
before = [p for p in toggled[1:] if p["time"] < 150 / 60]
after = [p for p in toggled if p["time"] > 151 / 60]
if not before or not all(p["muted"] for p in before) or not after or any(p["muted"] for p in after):
    fail("the button did not mute, or M did not unmute", toggled)
PY
