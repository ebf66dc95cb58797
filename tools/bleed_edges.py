#!/usr/bin/env python3
"""Bleeds the colour of a sticker's edge into the transparent pixels around it.

rsvg-convert leaves every fully transparent pixel as (0, 0, 0, 0).  Nothing draws
those pixels as they are, but any filtered sample near an edge (a scaled stamp, a
sticker button drawn smaller than its file) mixes their RGB into the edge and
gives the sticker a fringe of the wrong colour.  So each fully transparent pixel
next to a visible one takes the average RGB of its visible 8-neighbours, ring by
ring, DEPTH rings deep; alpha is left exactly as it was, so nothing that is drawn
changes.

Python standard library only (the PNG reading and writing are png_io's); the
result depends only on the input file.
Usage: bleed_edges.py FILE.png [FILE.png ...]   (rewritten in place)
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from png_io import read_png, write_png  # noqa: E402

DEPTH = 6


def bleed(width, height, px, depth=DEPTH):
    # filled: pixels whose RGB is meaningful (visible ones, then each ring as it is done)
    filled = bytearray(1 if px[i * 4 + 3] > 0 else 0 for i in range(width * height))
    for _ in range(depth):
        ring = []
        for y in range(height):
            for x in range(width):
                i = y * width + x
                if filled[i]:
                    continue
                r = g = b = n = 0
                for dy in (-1, 0, 1):
                    yy = y + dy
                    if yy < 0 or yy >= height:
                        continue
                    for dx in (-1, 0, 1):
                        xx = x + dx
                        if (dx or dy) and 0 <= xx < width and filled[yy * width + xx]:
                            j = (yy * width + xx) * 4
                            r += px[j]
                            g += px[j + 1]
                            b += px[j + 2]
                            n += 1
                if n:
                    ring.append((i, r // n, g // n, b // n))
        if not ring:
            break
        for i, r, g, b in ring:  # after the scan, so a ring reads only the rings before it
            px[i * 4 : i * 4 + 3] = bytes((r, g, b))
            filled[i] = 1
    return px


def main(paths):
    for path in paths:
        try:
            width, height, rows = read_png(path)
        except (OSError, ValueError) as err:
            sys.exit(f"bleed_edges: {path}: {err}")
        px = bytearray(b"".join(rows))
        write_png(path, width, height, bleed(width, height, px))


if __name__ == "__main__":
    main(sys.argv[1:])
