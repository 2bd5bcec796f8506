#!/usr/bin/env python3
"""Scales screenshots down for the repository and lays them out in one grid.

    contact_sheet_pack.py LISTING SHEET.png

LISTING has one line a picture: SOURCE<TAB>TARGET<TAB>CAPTION. Each source is
saved at TARGET scaled so its longer side is at most 640 pixels (small enough
for git, big enough to read the captions), with an adaptive palette; SHEET is
every picture in one row with its caption under it. Used by
scripts/contact-sheet.sh and tests/web/contact-sheet.mjs.
"""
import os
import sys
from PIL import Image, ImageDraw, ImageFont

LONGEST = 640
THUMB = 360  # the grid's pictures: this tall (or wide, for a landscape one)
FONT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "fonts", "DejaVuSans-Bold.ttf")


def small(img, longest):
    scale = min(1.0, longest / max(img.size))
    if scale < 1.0:
        img = img.resize((round(img.width * scale), round(img.height * scale)), Image.LANCZOS)
    return img


def save_small(img, path):
    # A 256-colour palette keeps a game picture close to its look at a fraction of the bytes.
    img.convert("RGB").quantize(colors=256, method=Image.Quantize.MEDIANCUT).save(path, optimize=True)


def main():
    listing, sheet_path = sys.argv[1], sys.argv[2]
    rows = [line.rstrip("\n").split("\t") for line in open(listing, encoding="utf-8") if line.strip()]
    try:
        font = ImageFont.truetype(FONT, 16)
    except OSError:
        font = ImageFont.load_default()
    thumbs = []
    for source, target, caption in rows:
        img = Image.open(source).convert("RGB")
        save_small(small(img, LONGEST), target)
        scale = THUMB / (img.height if img.height >= img.width else img.width)
        thumbs.append((img.resize((round(img.width * scale), round(img.height * scale)), Image.LANCZOS), caption))
    pad, text_h = 8, 26
    draw = ImageDraw.Draw(Image.new("RGB", (1, 1)))
    # A caption wider than its picture widens the picture's column, so no two run together.
    slots = [max(t.width, round(draw.textlength(c, font=font)) + 2 * pad) for t, c in thumbs]
    width = sum(slots) + pad * (len(thumbs) + 1)
    height = max(t.height for t, _ in thumbs) + text_h + pad * 2
    sheet = Image.new("RGB", (width, height), (32, 32, 32))
    draw = ImageDraw.Draw(sheet)
    x = pad
    for (thumb, caption), slot in zip(thumbs, slots):
        sheet.paste(thumb, (x + (slot - thumb.width) // 2, pad))
        w = draw.textlength(caption, font=font)
        draw.text((x + (slot - w) / 2, pad + thumb.height + 4), caption, fill=(235, 235, 235), font=font)
        x += slot + pad
    save_small(sheet, sheet_path)


if __name__ == "__main__":
    main()
