#!/usr/bin/env python3
"""Writes the hand-designed levels, the first of the level list, from the pictures below.

Picture legend: a letter (a-h) is a matching block (its first cell is From, its second To),
M a moving block, D a death block, F a freeze block, V a void cell, . an empty cell.
Each entry is (hint id, whether the hint shows the hand, picture); a hint's English text comes
from the English localisation data, so every hint named here needs an entry there (and in every
other language).

Run: tools/levels/hand/make_hand_levels.py OUTDIR, then `tether-levels solve --write`,
`tether-levels replay` and `tether-levels random` over OUTDIR/Level*.json. The ramp: each idea
alone where it first appears, with its hint, then combined; past the tenth level only boards
that random play wins less than one time in five, and only boards whose moves win in the game.
"""
import json, os, sys

VALUE = {"M": 2, "D": 3, "F": 4, "V": 5, ".": 0}
ENGLISH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                       "content", "resources", "Tarvo", "Localisation", "Data", "English.json")

LEVELS = [
 # The plain rule: a pair merges once nothing stands between them.
 ('hint.clear_path', True, """
a b a .
V V V b"""),
 ('', False, """
a V
b V
a V
. b"""),
 # Blocking: a pair in the way leaves once it merges.
 ('hint.pair_in_way', True, """
a b c a
V V b V
V c V V"""),
 # Wooden blocks: dragged off the board, they clear the way.
 ('hint.wooden_block', True, """
a M a
V V V"""),
 ('hint.one_by_one', True, """
a M a
b M b
V V V"""),
 # Death blocks fall once what holds them goes.
 ('hint.death_block', True, """
. D .
a M a
V . V"""),
 # Crossing pairs: freed together they jam.
 ('hint.crossing', False, """
. a b .
V M M V
b V V a"""),
 # Ice blocks: fixed, so a pair goes around them.
 ('hint.ice_block', False, """
a F .
V V a"""),
 # Void cells: room to move into.
 ('hint.void_block', False, """
a M F
b V a
V V b"""),
 # Ideas combined: a falling block can close a path, so order matters.
 ('hint.falling_block', False, """
. D . .
b M . b
a M F a"""),
 # Puzzles from here on: random play wins fewer than one try in five.
 ('', False, """
. D . . D
a M F c M
b V V a V
c V b V V"""),
 ('', False, """
. D . D .
a M b M a
V V F V b"""),
 ('', False, """
. D . D . D
a M F M F a
b V M V V b"""),
 ('', False, """
. D . D . D .
a M F M F M a
b V V M V V b"""),
 ('', False, """
. D . . .
a M M F a
b V M . b"""),
 ('', False, """
. D . D . .
a M F M . a
b V V M V b"""),
 ('', False, """
. D . D . .
a M F M F a
b V V M V b"""),
 ('', False, """
a M F . D . b
V M V V M V V
b F . M . F a"""),
 ('', False, """
a . D . b
M F M F M
b V a V ."""),
 ('', False, """
a M M F M a
V D V V D V
b M F F M b
V V V V V V"""),
 ('', False, """
. D . . D .
a M F M M a
b V V F V b"""),
 # Bigger boards.
 ('hint.bigger_boards', False, """
. D . D . . D .
a M F M . F M a
b V V M V V V b"""),
 ('', False, """
. D . . D . D .
a M F M F M M a
b V V M V V V b"""),
 ('', False, """
. D D . . D D .
a M M F F M M a
b V M V V M V b
V V V V V V V V"""),
 ('', False, """
D . . D D . . D
a M F M M F M a
V V V V V V V V
b M F V V F M b"""),
 ('', False, """
D . D . D . D . D
a M F M M F M M a
b V V V M V V V b"""),
 ('', False, """
a M F V D V F M b
V M V V M V V M V
b F M V V V M F a
V V V V V V V V V"""),
 ('', False, """
. D . D . D . D . D
a M b M F M c M F a
V V V V V V V V V V
V b V V c V V V V V"""),
 ('', False, """
D . . D . . D . . D
a M F M c M F M M a
V V V V M V V V V V
b M F V c V F M V b"""),
 ('', False, """
a D . M . D b . . c
M M F M F M M F M M
b . V V V V . V V c
V V a V V V V V V V"""),
 ('', False, """
D . D . D . D . D . D
a M M F M . F M M F a
b . V V V M V V V . b
V V V V V V V V V V V"""),
 ('', False, """
D . D . D . D . D . D .
a M F M M . F M F M M a
b V V V V M V V V V V b
V V c V V M V V V c V V"""),
 ('', False, """
D . D . D . D . D . D .
a M M F M M F M M F M a
b . V V V M V V V V . b
V V V V V V V V V V V V"""),
]

def build(picture):
    rows = [r.split() for r in picture.strip("\n").split("\n")]
    width = max(len(r) for r in rows)
    grid, seen, pairs = [], {}, {}
    for y, r in enumerate(rows):
        cols = []
        for x, c in enumerate(r + ["."] * (width - len(r))):
            if c.islower():
                cols.append(1)
                if c in seen:
                    pairs[c] = (seen[c], (x, y))
                else:
                    seen[c] = (x, y)
            else:
                cols.append(VALUE[c])
        grid.append(cols)
    order = sorted(pairs)
    return {"Width": width, "Height": len(rows),
            "Rows": [{"Columns": c} for c in grid],
            "From": [{"x": pairs[k][0][0], "y": pairs[k][0][1]} for k in order],
            "To": [{"x": pairs[k][1][0], "y": pairs[k][1][1]} for k in order]}

def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(ENGLISH, encoding="utf-8") as f:
        english = {e["Id"]: e["Content"] for e in json.load(f)["LocalisationData"]}
    for i, (hint, finger, picture) in enumerate(LEVELS, 1):
        level = build(picture)
        if hint:
            if hint not in english:
                sys.exit("level %d: hint %s has no English text in %s" % (i, hint, ENGLISH))
            entry = {"Id": hint, "Text": english[hint]}
            if finger:
                entry["Finger"] = True
            level = {"Hints": [entry], **level}
        with open(os.path.join(out, "Level%02d.json" % i), "w") as f:
            json.dump(level, f)

main()
