#!/usr/bin/env python3
"""Cuts the game's font down to the characters its texts use, for the browser build.

  subset-font.py FONT DIST

The characters come from the string literals of the C++ sources (src/,
apps/), every string of the configuration files (assets/_Configuration/)
and of the string tables of every language (assets/strings/)
and the page's own scripts and HTML, plus a fixed fallback that is always
kept: digits, basic Latin (U+0020-U+007E) and the common punctuation a text
from the network may carry. A character outside the subset still shows: the
page's font stack falls back to the browser's sans-serif, for drawing and for
measuring alike.

Writes DIST/fonts/<font>-subset.woff2 when the brotli module is there
(fontTools needs it for WOFF2), else DIST/fonts/<font>-subset.ttf, and points
the font preload link of DIST/index.html at it; front.js loads the font named
by that link. Prints one line: the file, its size and the characters kept.
"""

import argparse
import io
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("subset-font: fontTools is missing (apt-get install python3-fonttools)")

try:
    import brotli  # noqa: F401  (fontTools' WOFF2 writer imports it)
except ImportError:
    brotli = None

# Always kept, whatever the sources say.
FALLBACK = (
    "".join(chr(c) for c in range(0x20, 0x7F))
    + "\u00a0"  # no-break space
    + "\u2018\u2019\u201c\u201d"  # curly quotes
    + "\u2013\u2014\u2026\u2022\u00b7"  # dashes, ellipsis, bullets
    + "\u00d7\u00b0\u00a9\u00ae\u2122\u20ac\u00a3"  # times, degree, marks, currency
    + "\u00bf\u00a1\u00ab\u00bb"  # inverted marks, guillemets
)

# One C++ string literal, with an optional encoding prefix; raw strings aside,
# which the game does not use for texts.
CXX_LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
CXX_ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|[0-7]{1,3}|.)")
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a", "b": "\b",
                  "f": "\f", "v": "\v", "\\": "\\", '"': '"', "'": "'", "?": "?"}
# Quoted strings of the page's scripts and HTML text: anything between tags or quotes.
WEB_TEXT = re.compile(r'"((?:[^"\\\n]|\\.)*)"|\'((?:[^\'\\\n]|\\.)*)\'|`([^`]*)`|>([^<]+)<')


def decode_cxx(body):
    """The characters of a literal's body; \\x and octal escapes are UTF-8 bytes."""
    out = bytearray()
    pos = 0
    for m in CXX_ESCAPE.finditer(body):
        out += body[pos:m.start()].encode()
        esc = m.group(1)
        if esc[0] == "x":
            out.append(int(esc[1:], 16) & 0xFF)
        elif esc[0] in "uU":
            out += chr(int(esc[1:], 16)).encode()
        elif esc[0] in "01234567":
            out.append(int(esc, 8) & 0xFF)
        else:
            out += SIMPLE_ESCAPES.get(esc, esc).encode()
        pos = m.end()
    out += body[pos:].encode()
    return out.decode("utf-8", errors="ignore")


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def collect_text(root):
    """Every character the game's own texts may draw, as a set."""
    chars = set(FALLBACK)
    cxx = [p for d in ("src", "apps") for p in (root / d).rglob("*")
           if p.suffix in (".cpp", ".hpp", ".h")]
    for path in cxx:
        for m in CXX_LITERAL.finditer(path.read_text(encoding="utf-8")):
            chars.update(decode_cxx(m.group(1)))
    for path in sorted((root / "assets" / "strings").glob("*.json")) + sorted(
            (root / "assets" / "_Configuration").glob("*.json")):
        for s in json_strings(json.loads(path.read_text(encoding="utf-8"))):
            chars.update(s)
    web = root / "apps" / "web"
    for path in sorted(list(web.glob("*.js")) + list(web.glob("*.html"))):
        for m in WEB_TEXT.finditer(path.read_text(encoding="utf-8")):
            chars.update(next(g for g in m.groups() if g is not None))
    # Control characters and the object placeholder of the text markup draw nothing.
    return {c for c in chars if c.isprintable() or c == "\u00a0"} - {"\ufffc"}


def subset_font(font_path, chars, flavor):
    options = subset.Options()
    options.flavor = flavor
    # The layout tables (kerning, ligatures) stay: the canvas measures with them.
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    # The generator's timestamp table: nothing a browser reads.
    options.drop_tables = list(options.drop_tables) + ["FFTM"]
    # The source font's own timestamp: the same sources give the same bytes, so
    # an unchanged build keeps its cache version.
    font = TTFont(str(font_path), recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    out = io.BytesIO()
    font.flavor = flavor
    font.save(out)
    return out.getvalue()


PRELOAD = re.compile(r'<link rel="preload" href="fonts/[^"]+" as="font" type="font/[a-z0-9]+" crossorigin>')


def point_page_at(index, rel, mime):
    html = index.read_text(encoding="utf-8")
    found = PRELOAD.findall(html)
    if len(found) != 1:
        sys.exit(f"subset-font: {index} needs exactly one font preload link, has {len(found)}")
    link = f'<link rel="preload" href="{rel}" as="font" type="{mime}" crossorigin>'
    index.write_text(PRELOAD.sub(link, html), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("font")
    parser.add_argument("dist")
    args = parser.parse_args()
    font_path = Path(args.font)
    dist = Path(args.dist)
    chars = collect_text(ROOT)
    flavor = "woff2" if brotli is not None else None
    data = subset_font(font_path, chars, flavor)
    ext, mime = (".woff2", "font/woff2") if flavor else (".ttf", "font/ttf")
    rel = f"fonts/{font_path.stem}-subset{ext}"
    (dist / "fonts").mkdir(parents=True, exist_ok=True)
    (dist / rel).write_bytes(data)
    point_page_at(dist / "index.html", rel, mime)
    extra = "".join(sorted(c for c in chars if ord(c) > 0x7E))
    print(f"subset-font: {rel} {len(data)} bytes of {font_path.stat().st_size}, "
          f"{len(chars)} characters (beyond ASCII: {extra})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
