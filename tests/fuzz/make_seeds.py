#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses into tests/fuzz/corpus/ (committed; run again
only to change them). PNG files are written by hand here so that each colour type, bit depth
and interlacing is present; the JPEG seeds need ImageMagick's `convert` and are left out
without it."""
import base64
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def samples_per_pixel(colour_type):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]


def scanlines(width, height, depth, colour_type, pixel):
    """The rows of `pixel`, packed and filtered, the filter type cycling through all five."""
    out = b""
    bpp = max(1, depth * samples_per_pixel(colour_type) // 8)
    prior = None
    for y in range(height):
        row_bits = ""
        for x in range(width):
            for s in pixel(x, y):
                row_bits += format(s, "0%db" % depth)
        row_bits += "0" * (-len(row_bits) % 8)
        row = int(row_bits, 2).to_bytes(len(row_bits) // 8, "big")
        kind = y % 5
        out += bytes([kind]) + filter_row(row, prior or bytes(len(row)), kind, bpp)
        prior = row
    return out


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filter_row(row, prior, kind, bpp):
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, colour_type, pixel, extra=b"", interlace=False):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0)
    if not interlace:
        raw = scanlines(width, height, depth, colour_type, pixel)
    else:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            pw = len(range(x0, width, dx))
            ph = len(range(y0, height, dy))
            if pw and ph:
                raw += scanlines(pw, ph, depth, colour_type, lambda x, y: pixel(x0 + x * dx, y0 + y * dy))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def picture_seeds():
    line = lambda x, y: x == y or x + y == 7  # a cross of outlines
    palette = chunk(b"PLTE", bytes([255, 255, 255, 0, 0, 0, 200, 30, 30, 30, 200, 30]))
    return {
        "grey8.png": png(8, 8, 8, 0, lambda x, y: [0 if line(x, y) else 255]),
        "grey1.png": png(9, 5, 1, 0, lambda x, y: [0 if line(x, y) else 1]),
        "grey_alpha.png": png(6, 4, 8, 4, lambda x, y: [0, 255 if line(x, y) else 40 * x]),
        "rgb8.png": png(5, 7, 8, 2, lambda x, y: [30 * x, 30 * y, 0 if line(x, y) else 255]),
        "rgba8.png": png(8, 8, 8, 6, lambda x, y: [0, 0, 0, 255] if line(x, y) else [255, 255, 255, 17 * x]),
        "rgba16.png": png(4, 4, 16, 6, lambda x, y: [4000 * x, 60000, 300 * y, 65535]),
        "palette2.png": png(8, 3, 2, 3, lambda x, y: [(x + y) % 4],
                            palette + chunk(b"tRNS", bytes([0, 255, 128]))),
        "palette8_text.png": png(4, 4, 8, 3, lambda x, y: [1 if line(x, y) else 0],
                                 chunk(b"gAMA", struct.pack(">I", 45455)) + palette + chunk(b"tEXt", b"Title\0Cross")),
        "interlaced_rgb.png": png(9, 9, 8, 2, lambda x, y: [0, 0, 0] if line(x, y) else [250, 240, 230],
                                  interlace=True),
        "interlaced_grey4.png": png(10, 3, 4, 0, lambda x, y: [x % 16], interlace=True),
    }


def jpeg_seeds():
    convert = shutil.which("convert")
    if not convert:
        print("no ImageMagick convert: JPEG seeds left out")
        return {}
    seeds = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name, args in {
            "gradient.jpg": ["-size", "16x8", "gradient:red-blue", "-quality", "60"],
            "grey_progressive.jpg": ["-size", "8x8", "gradient:", "-colorspace", "Gray", "-interlace", "JPEG"],
            "subsampled.jpg": ["-seed", "1", "-size", "17x9", "plasma:", "-sampling-factor", "2x2", "-quality", "40"],
        }.items():
            path = os.path.join(tmp, name)
            subprocess.run([convert] + args + ["-strip", path], check=True)
            with open(path, "rb") as f:
                seeds[name] = f.read()
    return seeds


def stored_seeds():
    picture = bytes(range(256)) * 3  # 768 bytes: 8 x 24 RGBA pixels
    text = base64.b64encode(picture)
    return {
        "empty": b"\x00",
        "one_quad": b"\x00AAAA",
        "pad1": b"\x00AAE=",
        "pad2": b"\x00AA==",
        "bad_char": b"\x00AA*A",
        "picture": b"\x00" + text,
        # Repeated to 72 KiB and 200 KiB: more than one 64 KiB piece.
        "two_pieces": b"\x88" + text,
        "many_pieces": b"\x98QUJD",
        "pad_at_piece_end": b"\x90AAE=",
    }


def json_seeds():
    game = '{"Name":"Puzzle","Description":"Slide the tiles","IconUrl":"http://127.0.0.1/i.png","StoreUrl":"market://details?id=x"}'
    return {
        "promo_list.json": ("[" + game + "," + game.replace("Puzzle", "Bubbles") + "]").encode(),
        "panel.json": ('{"allgames":[' + game + ',{"Name":7,"IconUrl":null}]}').encode(),
        "ads.json": b'{"gameads":[{"namee":"Coloring","idd":"app-1","bann":"banner-1","intt":"inter-1"}]}',
        "probe.json": (b'{"count":-3,"big":9223372036854775807,"small":255,"width":4294967295,"flag":true,'
                       b'"ratio":0.5,"scale":1e39,"name":"x\\u00e9\\n","numbers":[1,2.5,"3"],"tags":["a",1],'
                       b'"inner":{"label":"l","value":2},"inners":[{"value":1},3],"grid":[[1],[2,3],4]}'),
        "empty_array.json": b"[]",
        # Not JSON: cut short, and a list followed by stray text.
        "cut.json": ("[" + game[:70]).encode(),
        "trailing_text.json": ("[" + game + "],\"Name\"").encode(),
        "nested.json": b'{"allgames":[{"Name":{"Name":[[[[{}]]]]}}]}',
        # Padded with spaces to the size cap: FromJson (even second byte) and GetArray (odd).
        "near_cap_object.json": b"\xff\x80{\"allgames\":[" + game.encode() + b"]}",
        "near_cap_array.json": b"\xff\x89[" + game.encode() + b"]",
    }


def write(folder, seeds):
    path = os.path.join(CORPUS, folder)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


def main():
    images = picture_seeds()
    images.update(jpeg_seeds())
    write("picture", images)
    write("icon", images)
    write("stored_picture", stored_seeds())
    write("json", json_seeds())


if __name__ == "__main__":
    main()
