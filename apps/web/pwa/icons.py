#!/usr/bin/env python3
"""Draws the home-screen icons: four raised tiles on the board's blue.

Only the standard library (zlib, struct): the build machine needs nothing more
than python3. The tiles stay inside the middle of the square so the icon also
survives a launcher that crops it to a circle.
"""

import struct
import sys
import zlib
from pathlib import Path

# 180 for the home screen of phones that read apple-touch-icon, 192 and 512
# for the manifest.
SIZES = (180, 192, 512)

BACKGROUND = (0x29, 0x5B, 0xB8)  # the board's blue backdrop
# Tile colours of the numbers 1, 3, 7 and 9: they read apart from each other
# and from the blue.
TILES = ((0xF4, 0x8C, 0x25), (0xA8, 0xF0, 0xCC), (0xF4, 0xF4, 0x25), (0x1C, 0x1C, 0x4A))


def shade(colour, factor):
    return tuple(int(round(c * factor)) for c in colour)


def rounded_box_distance(px, py, x0, y0, x1, y1, radius):
    """Signed distance in pixels from (px, py) to a rounded rectangle."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = (max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2) ** 0.5
    return outside + min(max(qx, qy), 0.0) - radius


def fill_rounded_box(pixels, size, box, radius, colour):
    x0, y0, x1, y1 = box
    for y in range(max(0, int(y0) - 1), min(size, int(y1) + 2)):
        row = pixels[y]
        for x in range(max(0, int(x0) - 1), min(size, int(x1) + 2)):
            # Coverage from the distance at the pixel centre: a one-pixel soft edge.
            cover = 0.5 - rounded_box_distance(x + 0.5, y + 0.5, x0, y0, x1, y1, radius)
            if cover <= 0.0:
                continue
            a = min(cover, 1.0)
            old = row[x]
            row[x] = tuple(int(round(o + (c - o) * a)) for o, c in zip(old, colour))


def draw_icon(size):
    pixels = [[BACKGROUND] * size for _ in range(size)]
    lo, hi = 0.22 * size, 0.78 * size
    gap = 0.04 * size
    cell = (hi - lo - gap) / 2
    depth = 0.12 * cell  # the visible front of a raised block
    radius = 0.14 * cell
    for index, colour in enumerate(TILES):
        col, row = index % 2, index // 2
        x0 = lo + col * (cell + gap)
        y0 = lo + row * (cell + gap)
        box_top = (x0, y0, x0 + cell, y0 + cell - depth)
        box_front = (x0, y0 + depth, x0 + cell, y0 + cell)
        fill_rounded_box(pixels, size, box_front, radius, shade(colour, 0.62))
        fill_rounded_box(pixels, size, box_top, radius, colour)
    return pixels


def encode_png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_icons(folder):
    """Writes icon-<size>.png for every size into folder; returns the paths."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    written = []
    for size in SIZES:
        path = folder / f"icon-{size}.png"
        path.write_bytes(encode_png(draw_icon(size)))
        written.append(path)
    return written


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: icons.py OUTPUT_FOLDER")
    for p in write_icons(sys.argv[1]):
        print(p)
