#!/usr/bin/env python3
"""Cuts the game's bundled font from WenQuanYi Micro Hei (Apache 2.0).

The subset holds printable ASCII, Latin-1 punctuation, full-width forms, the
3755 common Chinese characters of GB 2312 level 1 (what a player is likely to
type as a name) and every other character that appears in the game's sources
and assets, so every label the game shows has its glyph.

Needs Debian's fonts-wqy-microhei and python3-fonttools; run with the
system python:

    /usr/bin/python3 tools/make_font_subset.py
"""

import os
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = pathlib.Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
OUT = ROOT / "assets" / "Fonts" / "default.ttf"


def common_hanzi():
    chars = set()
    for hi in range(0xB0, 0xD8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(bytes((hi, lo)).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def repository_chars():
    chars = set()
    for folder in ("game", "engine", "app", "assets"):
        for path in (ROOT / folder).rglob("*"):
            if path.suffix not in (".json", ".cpp", ".hpp", ".txt"):
                continue
            try:
                chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)
            except (UnicodeDecodeError, OSError):
                pass
    return chars


def main():
    if not SOURCE.exists():
        sys.exit("needs fonts-wqy-microhei (apt-get install fonts-wqy-microhei)")
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= {chr(c) for c in range(0xA0, 0x100)}
    chars |= {chr(c) for c in range(0x3000, 0x3020)}  # CJK punctuation
    chars |= {chr(c) for c in range(0xFF01, 0xFF5F)}  # full-width forms
    chars |= {"\u2014", "\u2026", "\u00d7", "\u2018", "\u2019", "\u201c", "\u201d", "\u00b7"}
    chars |= common_hanzi()
    chars |= repository_chars()
    font = TTCollection(str(SOURCE)).fonts[0]
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_languages = ["*"]
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in sorted(chars)])
    sub.subset(font)
    OUT.parent.mkdir(parents=True, exist_ok=True)
    font.save(str(OUT))
    print(f"{OUT.relative_to(ROOT)}: {len(chars)} characters, {os.path.getsize(OUT)} bytes")


if __name__ == "__main__":
    main()
