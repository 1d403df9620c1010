#!/usr/bin/env python3
"""Writes the level HUD's pictures: white antialiased shapes on transparent squares (a star, a
heart, a coin, a key, a crack of broken glass and a pointing hand), tinted by the display.
Usage: hud.py OUTDIR [SIZE]"""
import math
import os
import sys

from ring import png


def shape(size, inside, samples=4):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            hit = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) / size - 0.5
                    py = 0.5 - (y + (sy + 0.5) / samples) / size
                    hit += inside(px, py)
            row += bytes([255, 255, 255, min(255, round(255 * hit / samples ** 2))])
        rows.append(bytes(row))
    return b"".join(rows)


def star(px, py):
    r = math.hypot(px, py)
    a = math.atan2(py, px) - math.pi / 2
    k = (a / (2 * math.pi / 5)) % 1.0
    # Radius of the star's edge at this angle: straight lines between tips and notches.
    tip, notch = 0.48, 0.20
    t = abs(k - 0.5) * 2  # 1 at a tip, 0 at a notch
    edge = 1 / ((1 - t) / notch + t / tip)
    return 1.0 if r <= edge else 0.0


def heart(px, py):
    x, y = px * 2.6, py * 2.6 + 0.15
    return 1.0 if (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0 else 0.0


def coin(px, py):
    r = math.hypot(px, py)
    if r > 0.47:
        return 0.0
    # A darker ring inside the rim reads as an embossed coin when tinted.
    return 0.7 if 0.33 < r < 0.38 else 1.0


def key(px, py):
    bow = math.hypot(px + 0.24, py)
    if 0.09 < bow < 0.2:
        return 1.0
    if -0.06 < px < 0.46 and -0.045 < py < 0.045:
        return 1.0
    if (0.30 < px < 0.36 or 0.40 < px < 0.46) and -0.15 < py < 0:
        return 1.0
    return 0.0


def crack(px, py):
    # Uneven rays from the centre with a ring of splinters: the same picture every frame.
    r = math.hypot(px, py)
    if r > 0.49:
        return 0.0
    a = math.atan2(py, px)
    rays = [0.0, 0.8, 1.5, 2.3, 2.9, 3.7, 4.4, 5.1, 5.8]
    lengths = [0.49, 0.36, 0.47, 0.30, 0.44, 0.40, 0.49, 0.33, 0.42]
    for ray, length in zip(rays, lengths):
        d = (a - ray + math.pi) % (2 * math.pi) - math.pi
        width = 0.012 * (1 - r / length) + 0.003
        if r < length and abs(d) * r < width:
            return 1.0
    if abs(r - 0.17) < 0.006 or abs(r - 0.31) < 0.005 and math.sin(a * 5) > 0:
        return 0.8
    return 0.0


def hand(px, py):
    def box(x0, y0, x1, y1, radius):
        cx, cy = min(max(px, x0 + radius), x1 - radius), min(max(py, y0 + radius), y1 - radius)
        return math.hypot(px - cx, py - cy) <= radius

    finger = box(-0.07, 0.0, 0.07, 0.47, 0.07)
    palm = box(-0.22, -0.45, 0.20, 0.08, 0.12)
    thumb = box(0.14, -0.25, 0.30, -0.02, 0.07)
    knuckles = box(-0.22, -0.05, 0.20, 0.14, 0.08)
    return 1.0 if finger or palm or thumb or knuckles else 0.0


if __name__ == "__main__":
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 128
    for name, inside in [("HudStar", star), ("HudHeart", heart), ("HudCoin", coin), ("HudKey", key),
                         ("HudCrack", crack), ("HudHand", hand)]:
        picture = size * 2 if name == "HudCrack" else size
        with open(os.path.join(out, name + ".png.bytes"), "wb") as f:
            f.write(png(picture, shape(picture, inside)))
