#!/usr/bin/env python3
"""Makes the two short sounds of the drills: seikai.wav (right: a rising two-note chime)
and matigai.wav (wrong: a low falling buzz). 16-bit mono PCM at 22050 Hz."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(freqs, seconds, shape, volume=0.5):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, i / (0.01 * RATE)) * math.exp(-3.0 * t / seconds)
        v = sum(shape(2 * math.pi * f * t) for f in freqs) / len(freqs)
        out.append(volume * env * v)
    return out


def square(x):
    return 0.6 if math.sin(x) >= 0 else -0.6


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def main(folder):
    folder = Path(folder)
    write(folder / "seikai.wav", tone([1046.5], 0.18, math.sin) + tone([1568.0, 784.0], 0.45, math.sin))
    write(folder / "matigai.wav", tone([196.0], 0.22, square, 0.35) + tone([164.8], 0.38, square, 0.35))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
