#!/usr/bin/env python3
"""Writes the continue offer's ring picture: a white antialiased ring on a transparent square,
tinted by the display. Usage: ring.py OUT [SIZE]"""
import struct
import sys
import zlib


def ring(size, outer=0.49, inner=0.40, samples=4):
    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        for x in range(size):
            hit = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) / size - 0.5
                    py = (y + (sy + 0.5) / samples) / size - 0.5
                    r = (px * px + py * py) ** 0.5
                    hit += inner <= r <= outer
            row += bytes([255, 255, 255, round(255 * hit / samples ** 2)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels, height=None):
    """An RGBA picture, size wide and height (by default size) high, from its filtered rows."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size if height is None else height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    with open(sys.argv[1], "wb") as f:
        f.write(png(size, ring(size)))
