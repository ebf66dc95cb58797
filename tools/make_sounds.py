#!/usr/bin/env python3
"""Synthesises the game's sounds from the parameters in assets/src/sounds/.

    assets/src/sounds/effects.json -> assets/sounds/click.wav, assets/sounds/camera.wav
    assets/src/sounds/music.json   -> assets/sounds/music.wav

Plain Python 3 (standard library only). Output: mono, 22050 Hz, 16-bit WAV. The WAV files
are committed; the build never runs this script. Output is deterministic (fixed seeds).

The music is rendered into a circular buffer exactly a whole number of bars long: a note
whose tail runs past the end of the loop continues at its start, so the loop repeats with
no seam. The script checks that, and that nothing clips, before writing.
"""

import json
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
ROOT = Path(__file__).resolve().parent.parent
SRC = ROOT / "assets" / "src" / "sounds"
OUT = ROOT / "assets" / "sounds"

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORDS = {  # root and the chord tones as semitones above it
    "C": ("C3", [0, 4, 7]), "G": ("G2", [0, 4, 7]), "F": ("F2", [0, 4, 7]),
    "Am": ("A2", [0, 3, 7]), "Dm": ("D3", [0, 3, 7]), "Em": ("E2", [0, 3, 7]),
}


def midi(name):
    """'C5' -> 72, 'F#4' -> 66."""
    pitch = NOTE_INDEX[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch, rest = pitch + 1, rest[1:]
    elif rest.startswith("b"):
        pitch, rest = pitch - 1, rest[1:]
    return 12 * (int(rest) + 1) + pitch


def hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def envelope(i, n, attack, decay):
    """Linear attack, exponential decay, and a short fade so every note ends at zero."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    fade = min(1.0, (n - i) / (0.02 * RATE))
    return a * math.exp(-t / decay) * fade


def add_note(buf, start, freq, seconds, level, attack, decay, harmonics):
    """Mixes a plucked tone into the circular buffer `buf` from sample `start`."""
    n = int(seconds * RATE)
    size = len(buf)
    w = 2 * math.pi * freq / RATE
    for i in range(n):
        tone = sum(amp * math.sin(w * k * i) for k, amp in harmonics)
        buf[(start + i) % size] += level * envelope(i, n, attack, decay) * tone


def add_shaker(buf, start, seconds, level, rng):
    """A soft shaker hit: high-passed noise (noise minus its one-pole low-pass)."""
    n = int(seconds * RATE)
    size = len(buf)
    low = 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        low += 0.35 * (x - low)
        buf[(start + i) % size] += level * envelope(i, n, 0.002, 0.018) * (x - low)


def music(spec):
    beat = 60.0 / spec["tempo"]
    bar = beat * spec["beatsPerBar"]
    bars = len(spec["chords"])
    if len(spec["melody"]) != bars:
        sys.exit("make_sounds: music.json needs one melody line per chord")
    bar_samples = bar * RATE
    if abs(bar_samples - round(bar_samples)) > 1e-9:
        sys.exit("make_sounds: a bar must be a whole number of samples, or the loop drifts")
    size = bars * round(bar_samples)
    buf = [0.0] * size
    lv = spec["levels"]
    rng = random.Random(7)
    mellow = [(1, 1.0), (2, 0.25), (3, 0.08)]
    for b, chord in enumerate(spec["chords"]):
        bar_start = b * round(bar_samples)
        root, tones = CHORDS[chord]
        r = midi(root)
        # Bass on beats 1 and 3, a chord arpeggio in eighths, a shaker on the off-beats.
        for k in (0, 2):
            add_note(buf, bar_start + round(k * beat * RATE), hz(r), 1.2 * beat, lv["bass"], 0.006, 0.45,
                     [(1, 1.0), (2, 0.18)])
        arp = [tones[0], tones[1], tones[2], tones[1] + 0, tones[0] + 12, tones[2], tones[1], tones[2]]
        for k, step in enumerate(arp):
            add_note(buf, bar_start + round(k * beat / 2 * RATE), hz(r + 12 + step), 0.45, lv["arpeggio"], 0.004,
                     0.16, mellow)
        for k in range(spec["beatsPerBar"]):
            add_shaker(buf, bar_start + round((k + 0.5) * beat * RATE), 0.09, lv["shaker"], rng)
        at = 0.0
        for word in spec["melody"][b].split():
            name, beats = word.split(":")
            beats = float(beats)
            if name != "r":
                add_note(buf, bar_start + round(at * beat * RATE), hz(midi(name)), beats * beat + 0.35,
                         lv["melody"], 0.008, 0.35 + 0.25 * beats, [(1, 1.0), (2, 0.35), (3, 0.12), (4, 0.05)])
            at += beats
        if abs(at - spec["beatsPerBar"]) > 1e-9:
            sys.exit(f"make_sounds: melody bar {b + 1} has {at} beats")
    normalise(buf, spec["peak"])
    check_loop(buf)
    return buf


def click(p):
    n = int(p["seconds"] * RATE)
    rng = random.Random(3)
    out, phase, low = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        f = p["toHz"] + (p["fromHz"] - p["toHz"]) * math.exp(-t / 0.01)
        phase += 2 * math.pi * f / RATE
        low += 0.5 * (rng.uniform(-1, 1) - low)
        out.append(envelope(i, n, 0.0007, p["decaySeconds"]) * (math.sin(phase) + p["noise"] * low))
    normalise(out, p["peak"])
    return out


def camera(p):
    n = int(p["seconds"] * RATE)
    out = [0.0] * n
    rng = random.Random(5)
    for index, (at, level) in enumerate(p["clacks"]):
        start = round(at * RATE)
        m = min(n - start, int(0.12 * RATE))
        low1 = low2 = 0.0
        for i in range(m):
            x = rng.uniform(-1, 1)
            low1 += 0.6 * (x - low1)
            low2 += 0.08 * (x - low2)
            band = low1 - low2  # crude band-pass: the "clack" of the blades
            t = i / RATE
            s = band * math.exp(-t / 0.010)
            s += 0.6 * math.sin(2 * math.pi * p["thumpHz"] * t) * math.exp(-t / 0.025)
            if index == 0:
                s += 0.25 * math.sin(2 * math.pi * p["pingHz"] * t) * math.exp(-t / 0.04)
            out[start + i] += level * s * min(1.0, t / 0.0005) * min(1.0, (m - i) / (0.01 * RATE))
    normalise(out, p["peak"])
    return out


def normalise(buf, peak):
    top = max(abs(x) for x in buf)
    for i, x in enumerate(buf):
        buf[i] = x * peak / top


def check_loop(buf):
    """The step across the seam must be no larger than the steps inside the loop."""
    steps = sorted(abs(buf[i + 1] - buf[i]) for i in range(len(buf) - 1))
    seam = abs(buf[0] - buf[-1])
    typical = steps[int(0.999 * len(steps))]
    if seam > typical:
        sys.exit(f"make_sounds: the music loop jumps at its seam ({seam:.4f} > {typical:.4f})")
    print(f"  loop seam step {seam:.4f} (99.9 % of steps inside are below {typical:.4f})")


def write(name, buf):
    OUT.mkdir(parents=True, exist_ok=True)
    path = OUT / name
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(x * 32767)))) for x in buf)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"  {path.relative_to(ROOT)}: {len(buf) / RATE:.3f} s, {path.stat().st_size} bytes")


def main():
    effects = json.loads((SRC / "effects.json").read_text())
    write("click.wav", click(effects["click"]))
    write("camera.wav", camera(effects["camera"]))
    write("music.wav", music(json.loads((SRC / "music.json").read_text())))


if __name__ == "__main__":
    main()
