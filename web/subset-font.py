#!/usr/bin/python3
"""Cuts the packaged font down to the characters the game can show: every text of the
localisation files, the printable ASCII range (numbers, names, the debug console) and the
Latin-1 and punctuation blocks. A whole DejaVu Sans is most of the page's download otherwise.

    subset-font.py FONT OUT LOCALISATION-FILE...
"""
import json
import sys

from fontTools import subset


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
    font, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x180))
    chars |= set(chr(c) for c in range(0x2010, 0x2070)) | {"\u20ac", "\u2122", "\u25a1", "\ufffd"}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for text in texts(json.load(f)):
                chars.update(text)
    text = "".join(sorted(c for c in chars if c.isprintable()))
    subset.main([font, f"--output-file={out}", f"--text={text}", "--layout-features=kern,liga",
                 "--no-hinting", "--desubroutinize", "--name-IDs=1,2,4,6", "--notdef-outline"])


if __name__ == "__main__":
    main()
