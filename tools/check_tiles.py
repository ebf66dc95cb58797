#!/usr/bin/env python3
"""Checks that pattern tiles repeat seamlessly.

A tile is laid next to a copy of itself, so its last column meets its first
column and its last row meets its first row.  A shape cut off at one edge
without its other half on the opposite edge shows up there as a sharp step:
the colour changes a lot between the two sides of the seam although it hardly
changes just before and just after it.  For every pixel along a seam

    step   = colour change across the seam,
    around = the larger colour change one pixel before and one pixel after,

and the pixel is a "cut" when step > CUT_STEP and step > 2 * around + 8.
Interior column and row boundaries are scored the same way: the tile's own
sharpest boundary (a crisp, pixel-aligned band in a check pattern, say) sets
how many cuts a seam may have, with at least ALLOWED_CUTS.  Colour changes
are the largest difference over R, G, B and A.

Also required: the tile is square, 64 or 128 px, and mostly opaque.

Only the Python standard library is used; the PNG reader is png_io's.
Exit status 0 when every file passes.
"""

import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from png_io import read_png  # noqa: E402

CUT_STEP = 48
ALLOWED_CUTS = 2
SIZES = (64, 128)
MIN_OPAQUE = 0.9  # share of pixels with alpha 255


def diff(p, q):
    return max(abs(p[i] - q[i]) for i in range(4))


def cuts(line_before2, line_before, line_after, line_after2):
    """Number of cut pixels on the boundary between line_before and line_after.
    Each argument is a list of RGBA tuples along the boundary."""
    count = 0
    for a2, a, b, b2 in zip(line_before2, line_before, line_after, line_after2):
        step = diff(a, b)
        around = max(diff(a2, a), diff(b, b2))
        if step > CUT_STEP and step > 2 * around + 8:
            count += 1
    return count


def check(path):
    width, height, rows = read_png(path)
    problems = []
    if width != height or width not in SIZES:
        problems.append(f"size {width}x{height}, want a square of {' or '.join(map(str, SIZES))} px")
    px = [[tuple(row[4 * x : 4 * x + 4]) for x in range(width)] for row in rows]
    opaque = sum(1 for r in px for p in r if p[3] == 255) / (width * height)
    if opaque < MIN_OPAQUE:
        problems.append(f"only {opaque:.0%} of the pixels are opaque")

    cols = [[px[y][x] for y in range(height)] for x in range(width)]
    for name, lines in (("left/right", cols), ("top/bottom", px)):
        n = len(lines)

        def boundary(i):  # between lines i and i + 1, wrapping around
            return cuts(lines[(i - 1) % n], lines[i % n], lines[(i + 1) % n], lines[(i + 2) % n])

        interior = max(boundary(i) for i in range(n - 1))
        seam = boundary(n - 1)
        if seam > max(ALLOWED_CUTS, interior):
            problems.append(f"{name} seam is cut at {seam} pixels (the sharpest inner boundary has {interior})")
    return problems, f"{width}x{height}, {opaque:.0%} opaque"


def main(paths):
    if not paths:
        print("usage: check_tiles.py TILE.png...", file=sys.stderr)
        return 2
    failed = 0
    for path in paths:
        try:
            problems, summary = check(path)
        except (OSError, ValueError, zlib.error) as err:
            problems, summary = [f"cannot read: {err}"], ""
        print(f"{'ok  ' if not problems else 'FAIL'} {Path(path).name}: {summary}")
        for p in problems:
            print(f"       {p}")
        failed += bool(problems)
    print(f"check_tiles: {len(paths) - failed} of {len(paths)} tiles pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
