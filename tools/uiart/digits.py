#!/usr/bin/env python3
"""Writes the level HUD's digit pictures (0 to 9) and its multiplication sign: rounded strokes,
white with a light-to-silver fall and a dark rim, so the display can tint them and they read over
any road. Also the full star (a star with a bevelled face). Usage: digits.py OUTDIR [HEIGHT]"""
import math
import os
import sys

from ring import png

# Glyph space: y up, the glyph's height from -0.5 to 0.5, x from -W/2 to W/2.
W = 0.66
STROKE = 0.085  # half the stroke's width
RIM = 0.035


def arc(cx, cy, rx, ry, a0, a1, steps=28):
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def bezier(p0, p1, p2, steps=20):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        pts.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                    (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]))
    return pts


L, R, T, B = -0.21, 0.21, 0.37, -0.37
GLYPHS = {
    "0": [arc(0, 0, 0.20, 0.36, 0, 360)],
    "1": [[(0.03, T), (0.03, B)], [(-0.13, T - 0.11), (0.03, T)]],
    "2": [arc(0, 0.19, 0.19, 0.18, 165, -35) + [(L, B), (R + 0.01, B)]],
    "3": [arc(0, 0.19, 0.18, 0.17, 150, -90), arc(0, -0.17, 0.205, 0.20, 90, -150)],
    "4": [[(0.10, B), (0.10, T), (L - 0.01, -0.11), (R + 0.03, -0.11)]],
    "5": [[(R, T), (L + 0.02, T), (L, 0.04)] + arc(0, -0.15, 0.21, 0.22, 128, -150)],
    "6": [arc(0, -0.15, 0.20, 0.21, 0, 360), bezier((L + 0.01, -0.12), (-0.20, 0.30), (0.17, T))],
    "7": [[(L, T), (R, T), (-0.05, B)]],
    "8": [arc(0, 0.20, 0.165, 0.16, 0, 360), arc(0, -0.17, 0.205, 0.20, 0, 360)],
    "9": [arc(0, 0.15, 0.20, 0.21, 0, 360), bezier((R - 0.01, 0.12), (0.20, -0.30), (-0.17, B))],
    "x": [[(-0.15, 0.08), (0.15, -0.22)], [(-0.15, -0.22), (0.15, 0.08)]],
}


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def glyph(strokes, height):
    width = round(height * W)
    segments = [(s[i], s[i + 1]) for s in strokes for i in range(len(s) - 1)]
    rows = []
    pixel = 1.0 / height
    for y in range(height):
        row = bytearray([0])
        py = 0.5 - (y + 0.5) / height
        for x in range(width):
            px = (x + 0.5) / height - W / 2
            d = min(segment_distance(px, py, a, b) for a, b in segments)
            # Coverage of the face and of face plus rim, smoothed over one pixel.
            face = max(0.0, min(1.0, 0.5 - (d - STROKE) / pixel))
            whole = max(0.0, min(1.0, 0.5 - (d - STROKE - RIM) / pixel))
            shade = 1.0 - 0.22 * (0.5 - py)  # light at the top, silver at the bottom
            rim = 0.10
            value = rim + (shade - rim) * (face / whole if whole > 0 else 0)
            c = round(255 * value)
            row += bytes([c, c, c, round(255 * whole)])
        rows.append(bytes(row))
    return width, b"".join(rows)


def full_star(size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            px = (x + 0.5) / size - 0.5
            py = 0.5 - (y + 0.5) / size
            r = math.hypot(px, py)
            a = math.atan2(py, px) - math.pi / 2
            k = (a / (2 * math.pi / 5)) % 1.0
            t = abs(k - 0.5) * 2
            edge = 1 / ((1 - t) / 0.20 + t / 0.48)
            alpha = max(0.0, min(1.0, (edge - r) * size + 0.5))
            # The face: brighter toward the upper left, a darker bevel near the edge.
            light = 0.78 + 0.22 * max(0.0, min(1.0, 0.5 + (-px + py) * 1.4))
            bevel = 0.82 if r > edge * 0.72 else 1.0
            c = round(255 * light * bevel)
            row += bytes([c, c, c, round(255 * alpha)])
        rows.append(bytes(row))
    return b"".join(rows)


if __name__ == "__main__":
    out = sys.argv[1]
    height = int(sys.argv[2]) if len(sys.argv) > 2 else 128
    for name, strokes in GLYPHS.items():
        width, pixels = glyph(strokes, height)
        file = "HudTimes" if name == "x" else "HudDigit" + name
        with open(os.path.join(out, file + ".png.bytes"), "wb") as f:
            f.write(png(width, pixels, height))
    with open(os.path.join(out, "HudStarFull.png.bytes"), "wb") as f:
        f.write(png(height, full_star(height)))
