#!/usr/bin/python3
"""Cuts the shipped CJK fonts down to the characters the language tables use.

Run it again whenever a table in assets/languages/ gains characters (the glyph test fails until then):
    /usr/bin/python3 tools/fonts/subset_cjk_fonts.py
It needs fonts-noto-cjk and python3-fonttools (apt-get install fonts-noto-cjk python3-fonttools);
the build and the tests do not, so scripts/deps leaves them out.
"""
import glob
import json
import os
import string

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
# Face index in the collection -> shipped file.
FACES = {2: "NotoSansCJKsc-Bold-subset.otf", 3: "NotoSansCJKtc-Bold-subset.otf"}
# Always kept: printable ASCII (numbers and names formatted at run time) and common CJK punctuation.
EXTRA = string.printable + "，。！？：；、…—“”‘’（）《》·％～"


def table_characters():
    chars = set(EXTRA)
    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "languages", "*.json"))):
        with open(path, encoding="utf-8") as f:
            for entry in json.load(f):
                for key, value in entry.items():
                    if key != "Namefiled" and isinstance(value, str):
                        chars.update(value)
    return "".join(sorted(c for c in chars if c not in "\r\n\t\x0b\x0c"))


def main():
    text = table_characters()
    for index, name in FACES.items():
        # A fresh collection per face: faces share tables, and subsetting one would cut the next.
        font = TTCollection(SOURCE).fonts[index]
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        out = os.path.join(ROOT, "assets", "fonts", name)
        font.save(out)
        print(f"{name}: {len(text)} characters, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
