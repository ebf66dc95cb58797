#!/usr/bin/env python3
"""Draws the spray brush shape, assets/spray.png: a 128 x 128 speckled round
blob of small white dots, densest at the centre and thinning out towards the
rim, with transparent gaps between them.  Only alpha matters to the brush; the
dots are white so a tint gives them any colour.

Deterministic: a fixed seed, so running it again gives the same file.
Only the Python standard library is used.
Usage: make_spray.py OUT.png
"""

import math
import random
import struct
import sys
import zlib

SIZE = 128
SEED = 20240611
DOTS = 520
RIM = 60.0  # no dot reaches further from the centre than this
SUB = 4  # sub-samples per pixel side, for smooth dot edges


def draw():
    rng = random.Random(SEED)
    cover = [0.0] * (SIZE * SIZE)
    centre = SIZE / 2
    placed = 0
    while placed < DOTS:
        # A Gaussian spread, clipped at the rim: many dots in the middle.
        r = abs(rng.gauss(0.0, 27.0))
        radius = rng.uniform(1.1, 2.6) * (1.0 - 0.35 * min(r / RIM, 1.0))
        if r + radius > RIM:
            continue
        a = rng.uniform(0.0, 2.0 * math.pi)
        cx, cy = centre + r * math.cos(a), centre + r * math.sin(a)
        strength = rng.uniform(0.75, 1.0)
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                inside = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        px = x + (sx + 0.5) / SUB
                        py = y + (sy + 0.5) / SUB
                        if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                            inside += 1
                if inside:
                    i = y * SIZE + x
                    cover[i] = max(cover[i], strength * inside / (SUB * SUB))
        placed += 1
    return cover


def write_png(path, cover):
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)  # filter type: none
        for x in range(SIZE):
            raw += bytes((255, 255, 255, round(255 * cover[y * SIZE + x])))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    cover = draw()
    write_png(sys.argv[1], cover)
    clear = sum(1 for c in cover if c == 0) / len(cover)
    print(f"make_spray: {sys.argv[1]}, {clear:.0%} of the pixels clear")
