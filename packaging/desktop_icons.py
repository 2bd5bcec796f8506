#!/usr/bin/env python3
"""Draws the desktop's icons from the home-screen icon's drawing.

Writes, into the output folder, hicolor/<N>x<N>/apps/tilerise.png for every size,
hicolor/scalable/apps/tilerise.svg, and window_icon.hpp: the small picture the
window shows in its title bar and task bar, as RGB bytes compiled into the
program (no file to find and no image decoder at start-up).
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "apps" / "web" / "pwa"))
import icons  # noqa: E402  (the one drawing of the game's icon)

SIZES = (16, 32, 48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 64


def svg_icon():
    """The same picture as the PNGs, in a 512-unit square."""
    size = 512
    lo, hi = 0.22 * size, 0.78 * size
    gap = 0.04 * size
    cell = (hi - lo - gap) / 2
    depth = 0.12 * cell
    radius = 0.14 * cell
    hexa = lambda c: "#%02x%02x%02x" % c  # noqa: E731
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}">',
             f'<rect width="{size}" height="{size}" fill="{hexa(icons.BACKGROUND)}"/>']
    for index, colour in enumerate(icons.TILES):
        col, row = index % 2, index // 2
        x0 = lo + col * (cell + gap)
        y0 = lo + row * (cell + gap)
        parts.append(f'<rect x="{x0:.2f}" y="{y0 + depth:.2f}" width="{cell:.2f}" '
                     f'height="{cell - depth:.2f}" rx="{radius:.2f}" '
                     f'fill="{hexa(icons.shade(colour, 0.62))}"/>')
        parts.append(f'<rect x="{x0:.2f}" y="{y0:.2f}" width="{cell:.2f}" '
                     f'height="{cell - depth:.2f}" rx="{radius:.2f}" fill="{hexa(colour)}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def window_icon_header(size):
    pixels = icons.draw_icon(size)
    data = bytearray()
    for row in pixels:
        for r, g, b in row:
            data += bytes((r, g, b))
    lines = []
    for start in range(0, len(data), 16):
        lines.append("    " + ", ".join(str(b) for b in data[start:start + 16]) + ",")
    return ("// Drawn by packaging/desktop_icons.py at build time; do not edit.\n"
            "#pragma once\n\n"
            "namespace tilerise::desktop {\n\n"
            f"inline constexpr int kWindowIconSize = {size};\n"
            "// Rows top to bottom, three bytes (red, green, blue) a pixel.\n"
            f"inline constexpr unsigned char kWindowIconRgb[{len(data)}] = {{\n"
            + "\n".join(lines) + "\n};\n\n"
            "}  // namespace tilerise::desktop\n")


def write_if_changed(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    data = content.encode() if isinstance(content, str) else content
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def main(out):
    out = Path(out)
    for size in SIZES:
        write_if_changed(out / "hicolor" / f"{size}x{size}" / "apps" / "tilerise.png",
                         icons.encode_png(icons.draw_icon(size)))
    write_if_changed(out / "hicolor" / "scalable" / "apps" / "tilerise.svg", svg_icon())
    write_if_changed(out / "window_icon.hpp", window_icon_header(WINDOW_ICON_SIZE))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: desktop_icons.py OUTPUT_FOLDER")
    main(sys.argv[1])
