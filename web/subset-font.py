#!/usr/bin/python3
"""Cuts a packaged font down to the characters the game can show. A whole DejaVu Sans, let alone
a CJK face, would be most of the page's download otherwise.

    subset-font.py [--cjk] [--font-number N] FONT OUT LOCALISATION-FILE...

Without --cjk: every character of the localisation files, the printable ASCII range (numbers,
names, the debug console) and the Latin-1 and punctuation blocks. With --cjk: only the texts'
characters of the CJK, kana, Hangul and full-width blocks, which the first font lacks; N picks
the face of a collection.
"""
import json
import sys

from fontTools import subset

# The blocks the CJK face is packaged for: radicals to Yi, Hangul syllables and jamo, the
# compatibility ideographs and forms, full-width and half-width forms.
CJK_BLOCKS = [(0x1100, 0x11FF), (0x2E80, 0xA4CF), (0xAC00, 0xD7AF), (0xF900, 0xFAFF),
              (0xFE30, 0xFE4F), (0xFF00, 0xFFEF)]


def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)


def main():
    args = sys.argv[1:]
    cjk = "--cjk" in args
    if cjk:
        args.remove("--cjk")
    number = 0
    if "--font-number" in args:
        i = args.index("--font-number")
        number = int(args[i + 1])
        del args[i:i + 2]
    font, out, sources = args[0], args[1], args[2:]
    chars = set()
    if not cjk:
        chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x180))
        chars |= set(chr(c) for c in range(0x2010, 0x2070)) | {"\u20ac", "\u2122", "\u25a1", "\ufffd"}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for text in texts(json.load(f)):
                chars.update(text)
    if cjk:
        chars = {c for c in chars if any(lo <= ord(c) <= hi for lo, hi in CJK_BLOCKS)}
    text = "".join(sorted(c for c in chars if c.isprintable() or (cjk and c == "\u3000")))
    subset.main([font, f"--output-file={out}", f"--text={text}", f"--font-number={number}",
                 "--layout-features=kern,liga", "--no-hinting", "--desubroutinize", "--name-IDs=1,2,4,6",
                 "--notdef-outline"])


if __name__ == "__main__":
    main()
