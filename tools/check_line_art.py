#!/usr/bin/env python3
"""Checks the rasterised line-art pictures so the bucket fill and the area lock
find proper regions in them.

For every PNG given on the command line:
  * the lines are black: every pixel with any alpha has RGB 0 (up to a small
    tolerance), and nothing is half-transparent away from a line (only
    anti-aliased line edges may have 0 < alpha < 128);
  * the frame closes the picture: the transparent region that holds the
    top-left corner stays within a few pixels of the border;
  * every region is big enough for a child's finger: a disc MIN_ACROSS px
    across fits inside it;
  * the probe points listed in PROBES below are fully transparent and each
    lies in its own region, none of them the outside strip.

Pixels with alpha < 128 count as open.  Regions are 8-connected, which is
stricter than a 4-connected fill: a diagonal pinhole joins two regions here
even though such a fill would not leak through it.

Only the Python standard library is used (the PNG reader is png_io's), so
this runs on a plain Debian python3.  Exit status 0 when every file passes.
"""

import sys
import zlib
from collections import deque
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from png_io import read_png  # noqa: E402

OPEN_BELOW = 128  # alpha below this is open (fillable), at or above it is line
EDGE_REACH = 2  # a half-transparent pixel must be this close to a line pixel
FRAME_MARGIN = 12  # the outside strip may reach this far in from the border
MIN_ACROSS = 30  # every region must fit a disc this wide
MAX_LINE_RGB = 8  # colour tolerance for line pixels

# Probe points (x, y) per picture: one inside each shape that must be its own
# region.  Update them when a picture's SVG changes.
PROBES = {
    "house.png": {
        "sky": (200, 300),
        "sun": (140, 130),
        "roof": (460, 200),
        "wall": (460, 300),
        "chimney": (560, 150),
        "door": (460, 440),
        "window left pane": (340, 305),
        "window right pane": (580, 345),
        "crown": (805, 200),
        "apple": (760, 260),
        "trunk": (805, 420),
        "cloud": (690, 75),
        "lawn left": (150, 530),
        "path": (460, 530),
        "lawn right": (800, 530),
    },
    "fish.png": {
        "sky": (300, 50),
        "sea": (150, 200),
        "sand": (512, 545),
        "fish head": (430, 320),
        "fish stripe": (550, 290),
        "fish back": (640, 290),
        "tail": (765, 290),
        "top fin": (560, 175),
        "eye": (420, 268),
        "bubble": (280, 222),
        "bubble 2": (240, 160),
        "sun": (995, 30),
        "bottom fin": (520, 400),
        "shell left": (215, 535),
        "shell middle": (250, 515),
        "shell right": (285, 535),
        "small fish": (150, 420),
        "weed": (880, 430),
        "weed 2": (962, 420),
        "starfish": (640, 525),
    },
    "flower_pot.png": {
        "wall": (150, 300),
        "table": (512, 545),
        "pot body": (460, 450),
        "pot rim": (512, 378),
        "heart": (512, 440),
        "big flower middle": (512, 148),
        "big flower petal": (512, 80),
        "daisy middle": (290, 215),
        "daisy petal": (290, 165),
        "tulip": (734, 230),
        "leaf left": (340, 328),
        "leaf right": (684, 328),
        "butterfly wing": (95, 85),
        "butterfly wing 2": (205, 85),
        "butterfly wing 3": (115, 165),
        "butterfly wing 4": (185, 165),
        "bee head": (836, 175),
        "bee middle": (880, 165),
        "bee tail": (928, 165),
        "bee wing": (855, 90),
        "bee wing 2": (915, 90),
    },
    "rocket.png": {
        "space": (100, 420),
        "nose": (512, 130),
        "upper body": (470, 200),
        "window": (512, 250),
        "lower body": (512, 370),
        "fin left": (420, 400),
        "fin right": (604, 400),
        "nozzle": (512, 430),
        "flame": (512, 490),
        "planet top": (180, 120),
        "planet band": (180, 160),
        "planet bottom": (180, 200),
        "ring left": (85, 180),
        "ring right": (275, 140),
        "moon": (820, 130),
        "star": (290, 430),
        "star 2": (770, 440),
        "star 3": (880, 300),
    },
    "cat.png": {
        "room": (100, 100),
        "floor": (400, 560),
        "head": (360, 160),
        "ear left": (300, 110),
        "ear right": (420, 110),
        "body": (270, 440),
        "leg left": (332, 440),
        "leg right": (388, 440),
        "tail": (585, 380),
        "yarn left": (655, 460),
        "yarn middle": (692, 442),
        "yarn right": (730, 420),
        "bowl": (130, 475),
        "food": (130, 430),
        "window pane": (612, 97),
        "window pane 2": (698, 173),
    },
    "dinosaur.png": {
        "sky": (328, 165),
        "sun": (129, 109),
        "cloud": (519, 92),
        "body": (325, 358),
        "belly": (654, 391),
        "spot": (469, 299),
        "spot 2": (547, 317),
        "spot 3": (391, 333),
        "between the legs": (594, 450),
        "egg top": (778, 413),
        "egg bottom": (797, 457),
        "volcano": (940, 410),
        "lava": (934, 286),
        "smoke": (937, 81),
        "smoke 2": (965, 149),
        "smoke 3": (931, 205),
        "ground": (51, 523),
        "stone": (297, 523),
        "stone 2": (619, 529),
    },
    "car.png": {
        "sky": (223, 135),
        "sun": (899, 99),
        "cloud": (429, 102),
        "tree crown": (83, 261),
        "tree trunk": (83, 341),
        "back of the car": (398, 379),
        "front of the car": (646, 379),
        "back window": (459, 290),
        "front window": (586, 290),
        "headlight": (871, 377),
        "back tyre": (289, 391),
        "front tyre": (753, 391),
        "back hub": (299, 429),
        "front hub": (763, 429),
        "under the car": (377, 449),
        "road": (968, 517),
    },
    "train.png": {
        "sky": (327, 136),
        "sun": (110, 99),
        "smoke": (811, 131),
        "smoke 2": (872, 85),
        "smoke 3": (955, 63),
        "chimney": (795, 217),
        "dome": (685, 248),
        "cab": (527, 359),
        "cab window": (494, 280),
        "boiler": (674, 338),
        "boiler front": (835, 317),
        "cow-catcher": (878, 456),
        "carriage": (264, 391),
        "carriage window": (189, 335),
        "carriage window 2": (315, 335),
        "wheel": (172, 413),
        "wheel 2": (312, 413),
        "wheel 3": (462, 413),
        "wheel 4": (592, 413),
        "wheel 5": (722, 413),
        "under the coupling": (405, 449),
        "ground": (74, 528),
    },
    "owl.png": {
        "night sky": (767, 347),
        "moon": (92, 128),
        "star": (329, 109),
        "star 2": (779, 89),
        "star 3": (899, 249),
        "star 4": (149, 339),
        "head": (511, 178),
        "eye left": (439, 231),
        "eye right": (584, 231),
        "wing left": (407, 341),
        "wing right": (616, 341),
        "belly": (492, 353),
        "branch": (39, 493),
        "leaf on top": (254, 408),
        "leaf below": (769, 531),
    },
    "castle.png": {
        "sky": (117, 259),
        "sun": (910, 95),
        "cloud": (101, 115),
        "cloud 2": (617, 91),
        "keep": (421, 345),
        "tower left": (263, 335),
        "tower right": (759, 335),
        "roof left": (263, 164),
        "roof right": (759, 164),
        "flag left": (291, 44),
        "flag right": (787, 44),
        "window": (263, 263),
        "window 2": (461, 265),
        "window 3": (561, 265),
        "window 4": (759, 263),
        "wall left": (335, 331),
        "wall right": (687, 331),
        "door left": (487, 384),
        "door right": (536, 384),
        "bush": (172, 453),
        "bush 2": (848, 453),
        "grass left": (51, 523),
        "path": (490, 523),
        "grass right": (631, 523),
    },
    "mandala.png": {
        "background": (152, 703),
        "heart": (69, 81),
        "heart 2": (697, 81),
        "heart 3": (69, 691),
        "heart 4": (697, 691),
        "middle": (374, 352),
        "petal top": (383, 265),
        "petal right": (501, 383),
        "between petals": (340, 230),
        "arch top": (381, 169),
        "arch right": (598, 381),
        "around the arches": (317, 136),
        "scallop": (299, 85),
        "scallop 2": (85, 468),
    },
    "turtle.png": {
        "sky": (299, 147),
        "sun": (900, 95),
        "shell top": (482, 268),
        "shell middle": (491, 339),
        "shell left": (407, 294),
        "shell right": (592, 294),
        "shell bottom left": (330, 353),
        "shell bottom right": (663, 353),
        "rim": (281, 399),
        "head": (782, 291),
        "neck": (739, 353),
        "tail": (239, 408),
        "leg": (354, 444),
        "leg 2": (454, 444),
        "leg 3": (554, 444),
        "leg 4": (654, 444),
        "between the legs": (409, 439),
        "flower middle": (129, 289),
        "petal": (129, 234),
        "petal 2": (177, 317),
        "leaf": (163, 400),
        "leaf 2": (88, 426),
        "mushroom cap": (922, 393),
        "mushroom stem": (925, 439),
        "grass": (128, 518),
    },
}


def distance_to_line(width, height, is_line):
    """Distance of every pixel to the nearest line pixel or to the picture
    border, in pixels.  Nearest-line propagation over 8 neighbours: close to the
    exact Euclidean distance, and plenty for judging region sizes."""
    far = float(width + height)
    size = width * height
    dist = [0.0 if is_line[i] else far for i in range(size)]
    source = [i if is_line[i] else -1 for i in range(size)]
    queue = deque(i for i in range(size) if is_line[i])
    while queue:
        i = queue.popleft()
        s = source[i]
        sx, sy = s % width, s // width
        x, y = i % width, i // width
        for ny in (y - 1, y, y + 1):
            if 0 <= ny < height:
                for nx in (x - 1, x, x + 1):
                    if 0 <= nx < width:
                        j = ny * width + nx
                        d = ((nx - sx) ** 2 + (ny - sy) ** 2) ** 0.5
                        if d < dist[j]:
                            dist[j], source[j] = d, s
                            queue.append(j)
    # Nothing continues past the border, so it bounds a region like a line.
    for i in range(size):
        x, y = i % width, i // width
        edge = min(x + 1, y + 1, width - x, height - y)
        if edge < dist[i]:
            dist[i] = float(edge)
    return dist


def label_regions(width, height, is_line):
    """8-connected labels of the open pixels; line pixels get -1."""
    labels = [-1] * (width * height)
    count = 0
    for start in range(width * height):
        if is_line[start] or labels[start] != -1:
            continue
        labels[start] = count
        queue = deque([start])
        while queue:
            i = queue.popleft()
            x, y = i % width, i // width
            for dy in (-1, 0, 1):
                ny = y + dy
                if 0 <= ny < height:
                    for dx in (-1, 0, 1):
                        nx = x + dx
                        if 0 <= nx < width:
                            j = ny * width + nx
                            if labels[j] == -1 and not is_line[j]:
                                labels[j] = count
                                queue.append(j)
        count += 1
    return labels, count


def check(path):
    """Returns a list of problems (empty when the picture passes) and a summary."""
    width, height, rows = read_png(path)
    alpha = bytearray(width * height)
    problems = []
    worst_rgb = 0
    for y, row in enumerate(rows):
        for x in range(width):
            r, g, b, a = row[4 * x : 4 * x + 4]
            alpha[y * width + x] = a
            if a:
                worst_rgb = max(worst_rgb, r, g, b)
    if worst_rgb > MAX_LINE_RGB:
        problems.append(f"lines are not black (a channel reaches {worst_rgb})")

    is_line = bytearray(1 if a >= OPEN_BELOW else 0 for a in alpha)
    dist = distance_to_line(width, height, is_line)
    stray = sum(1 for i in range(width * height) if 0 < alpha[i] < OPEN_BELOW and dist[i] > EDGE_REACH)
    if stray:
        problems.append(f"{stray} half-transparent pixels away from any line")

    labels, count = label_regions(width, height, is_line)
    outside = labels[0]
    if outside < 0:
        problems.append("the top-left corner is not transparent: no frame strip")
    biggest = [0] * count
    cells = [0] * count
    where = [None] * count
    leak = None
    for i, lab in enumerate(labels):
        if lab < 0:
            continue
        cells[lab] += 1
        x, y = i % width, i // width
        if dist[i] > biggest[lab]:
            biggest[lab], where[lab] = dist[i], (x, y)
        inner = FRAME_MARGIN <= x < width - FRAME_MARGIN and FRAME_MARGIN <= y < height - FRAME_MARGIN
        if lab == outside and inner and leak is None:
            leak = (x, y)
    if leak is not None:
        problems.append(f"the outside leaks through the frame (reaches {leak})")

    for lab in range(count):
        if lab != outside and 2 * biggest[lab] < MIN_ACROSS:
            across = 2 * biggest[lab]
            problems.append(f"region near {where[lab]} is tiny ({cells[lab]} px, {across:.0f} px across)")

    probes = PROBES.get(Path(path).name)
    if probes is None:
        problems.append("no probe points listed in PROBES")
        probes = {}
    seen = {}
    for name, (x, y) in probes.items():
        if not (0 <= x < width and 0 <= y < height):
            problems.append(f"probe '{name}' {x, y} lies outside the picture")
            continue
        i = y * width + x
        if alpha[i] != 0:
            problems.append(f"probe '{name}' {x, y} is not transparent (alpha {alpha[i]})")
            continue
        lab = labels[i]
        if lab == outside:
            problems.append(f"probe '{name}' {x, y} is in the outside strip")
        elif lab in seen:
            problems.append(f"probe '{name}' shares a region with '{seen[lab]}'")
        else:
            seen[lab] = name
    partial = sum(1 for a in alpha if 0 < a < 255)
    summary = (
        f"{width}x{height}, {count - 1} regions inside the frame, {len(seen)} probes in distinct regions, "
        f"{partial} edge pixels with partial alpha"
    )
    return problems, summary


def main(paths):
    if not paths:
        print("usage: check_line_art.py PICTURE.png...", file=sys.stderr)
        return 2
    failed = 0
    for path in paths:
        try:
            problems, summary = check(path)
        except (OSError, ValueError, zlib.error) as err:
            problems, summary = [f"cannot read: {err}"], ""
        status = "ok  " if not problems else "FAIL"
        print(f"{status} {Path(path).name}: {summary}")
        for p in problems:
            print(f"       {p}")
        failed += bool(problems)
    print(f"check_line_art: {len(paths) - failed} of {len(paths)} pictures pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
