"""Pictures drawn from signed distance functions, written as PNG files.

Shared by the sprite and logo generators in tools/. A shape is a function
(x, y) -> distance, negative inside; painting it gives a one-pixel soft edge
from a single sample per pixel. Output is deterministic (same bytes on every
run), so regenerating an asset changes it only when its drawing changes.
"""

import math
import os
import struct
import zlib


def write_png(path, width, height, rows):
    """rows: `height` lists of `width` (r, g, b, a) floats 0..1, bottom row first."""
    raw = bytearray()
    for row in reversed(rows):  # drawn bottom-up, stored top-down
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def rgb(text, a=1.0):
    """"#rrggbb" as an (r, g, b, a) colour."""
    t = text.lstrip("#")
    return (int(t[0:2], 16) / 255, int(t[2:4], 16) / 255, int(t[4:6], 16) / 255, a)


def shade(c, k):
    """k > 0 towards white, k < 0 towards black."""
    r, g, b, a = c
    if k >= 0:
        return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a)
    return (r * (1 + k), g * (1 + k), b * (1 + k), a)


class Picture:
    """Pixel (0, 0) is the bottom-left one; pixel centres sit at +0.5.

    `margin`: pixels painted around a shape's box, for edges that reach past it.
    """

    def __init__(self, width, height, margin=1):
        self.w, self.h, self.margin = width, height, margin
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def paint(self, sdf, color, box=None):
        """Paints `color` over what is there where sdf < 0, within `box` (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        m = self.margin
        x0, y0 = max(0, int(x0) - m), max(0, int(y0) - m)
        x1, y1 = min(self.w, int(math.ceil(x1)) + m), min(self.h, int(math.ceil(y1)) + m)
        cr, cg, cb, ca = color
        for j in range(y0, y1):
            row = self.px[j]
            for i in range(x0, x1):
                cover = 0.5 - sdf(i + 0.5, j + 0.5)
                if cover <= 0:
                    continue
                a = ca * min(1.0, cover)
                r0, g0, b0, a0 = row[i]
                out = a + a0 * (1 - a)
                if out <= 0:
                    continue
                row[i] = ((cr * a + r0 * a0 * (1 - a)) / out, (cg * a + g0 * a0 * (1 - a)) / out,
                          (cb * a + b0 * a0 * (1 - a)) / out, out)

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded(x0, y0, x1, y1, r):
    """A rectangle with corners rounded by r."""
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return f


def stroke(ax, ay, bx, by, r):
    """A segment from a to b, r thick on each side, with round ends."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r

    return f


def polygon(points):
    """Any simple polygon, in either winding."""
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for k in range(n):
            ax, ay = points[k]
            bx, by = points[(k + 1) % n]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
            d = min(d, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -d if inside else d

    return f


def join(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def cut(a, b):
    """a without b."""
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(f, k):
    return lambda x, y: f(x, y) - k
