#!/usr/bin/env python3
"""Writes the hand-designed levels from the pictures below into a folder.

Picture legend: a letter (a-h) is a matching block (its first cell is From, its second To),
M a moving block, D a death block, F a freeze block, V a void cell, . an empty cell.
Run: tools/levels/hand/make_hand_levels.py OUTDIR, then `tether-levels solve --write`,
`tether-levels replay` and `tether-levels random`. Not every picture ships: past the tenth level
the list keeps only boards that random play wins less than one time in five, and only boards
whose moves win in the game.
"""
import json, os, sys

VALUE = {"M": 2, "D": 3, "F": 4, "V": 5, ".": 0}

LEVELS = [
 # The free path: one block in the way.
 ("Drag the wooden block away: the pair can meet", """
a M a
V V V"""),
 ("", """
a M M a
V V V V"""),
 ("Clear one pair, then the next", """
a M a
b M b
V V V"""),
 ("", """
a M a . b
c M c M M
V V V V b"""),
 # Blocking: a pair in the way of another.
 ("A pair in the way leaves once it merges", """
a b M b
. . a .
. V V V"""),
 ("", """
V a M a V
b M c M b
V V c V V"""),
 ("Ice blocks never move: go around them", """
a F .
V V a"""),
 ("", """
a M F a
V V V V"""),
 # Moving a block: drag it into a free cell.
 ("Drag a block into a free cell to see its partner", """
a F .
V V a"""),
 ("", """
a F F .
V V V a"""),
 ("", """
. F a
a V V"""),
 # Death blocks fall.
 ("Red blocks fall once what holds them goes", """
. D .
a M a
V . V"""),
 ("", """
a D a
V M V
V . V"""),
 ("A falling block can close a path: order matters", """
. D . .
b M . b
a M F a"""),
 ("", """
. D . . .
a M M F a
b V M . b"""),
 ("", """
. D . D .
a M b M a
V V F V b"""),
 ("", """
a M F .
b V V a
V M b V"""),
 ("", """
. D .
a M a
b M b
V . V"""),
 ("", """
a M M a
D V V D
M b M .
V V V b"""),
 ("", """
a M F M a
b . D . .
c M M . b
V V c V V"""),
 ("", """
D D . .
M M a .
b F M a
V V b V"""),
 ("", """
. D . . D
a M F b M
b V V a V
V V V V V"""),
 ("", """
. D . D .
a M F M a
V V V V V"""),
 ("", """
a . D . b
M F M F M
b V a V ."""),
 ("", """
. D M D .
a M F M a
b . c . b
V V c V V"""),
 # Bigger boards.
 ("Bigger boards: look before you drag", """
a M M F M a
V D V V D V
b M F F M b
V V V V V V"""),
 ("", """
a M F . D . b
V M V V M V V
b F . M . F a"""),
 ("", """
a D . M . D b . . c
M M F M F M M F M M
b . V V V V . V V c
V V a V V V V V V V"""),
 ("", """
D . D . D . D . D . D .
a M M F M M F M M F M a
b . V V V V V V V V . b
V V V V V V V V V V V V"""),
 ("", """
a D M . D b . c
M M F M F M M M
c . V V V . V b
V V a V V V V V"""),
 ("", """
D . D . D . D . D . D .
a M M F M . F M M F M a
b . V V V V V V V V . b"""),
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
    for i, (hint, picture) in enumerate(LEVELS, 1):
        level = build(picture)
        if hint:
            level = {"Hints": [{"Text": hint, "Finger": i == 1}], **level}
        with open(os.path.join(out, "Hand%02d.json" % i), "w") as f:
            json.dump(level, f)

main()
