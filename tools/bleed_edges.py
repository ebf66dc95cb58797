#!/usr/bin/env python3
"""Bleeds the colour of a sticker's edge into the transparent pixels around it.

rsvg-convert leaves every fully transparent pixel as (0, 0, 0, 0).  Nothing draws
those pixels as they are, but any filtered sample near an edge (a scaled stamp, a
sticker button drawn smaller than its file) mixes their RGB into the edge and
gives the sticker a fringe of the wrong colour.  So each fully transparent pixel
next to a visible one takes the average RGB of its visible 8-neighbours, ring by
ring, DEPTH rings deep; alpha is left exactly as it was, so nothing that is drawn
changes.

Python standard library only; the result depends only on the input file.
Usage: bleed_edges.py FILE.png [FILE.png ...]   (rewritten in place)
"""

import struct
import sys
import zlib

DEPTH = 6


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGBA non-interlaced PNG files are handled")
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = prev[i]
            corner = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, bytearray(b"".join(rows))


def write_png(path, width, height, pixels):
    stride = width * 4
    raw = b"".join(b"\x00" + bytes(pixels[y * stride : (y + 1) * stride]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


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
        width, height, px = read_png(path)
        write_png(path, width, height, bleed(width, height, px))


if __name__ == "__main__":
    main(sys.argv[1:])
