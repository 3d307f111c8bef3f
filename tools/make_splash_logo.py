#!/usr/bin/env python3
"""Draws the splash logo, assets/Textures/UI/splash/logo.png (512 x 512).

A rounded badge with a track of coloured tiles running into the distance,
the last ones tumbling off its end, and a runner on the first tile: the
game in one picture. The caption under it is a text label of the splash
scene, so the picture holds no lettering. Shapes are signed distances,
anti-aliased with one sample per pixel; the output is deterministic.

    python3 tools/make_splash_logo.py [assets-folder]
"""

import math
import os
import struct
import sys
import zlib

S = 512


def write_png(path, rows):
    raw = bytearray()
    for row in reversed(rows):  # drawn bottom-up, stored top-down
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", S, S, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def rgb(text, a=1.0):
    t = text.lstrip("#")
    return (int(t[0:2], 16) / 255, int(t[2:4], 16) / 255, int(t[4:6], 16) / 255, a)


def shade(c, k):
    r, g, b, a = c
    if k >= 0:
        return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a)
    return (r * (1 + k), g * (1 + k), b * (1 + k), a)


class Picture:
    def __init__(self):
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * S for _ in range(S)]

    def paint(self, sdf, color, box=(0, 0, S, S)):
        x0, y0, x1, y1 = (max(0, int(box[0]) - 2), max(0, int(box[1]) - 2),
                          min(S, int(math.ceil(box[2])) + 2), min(S, int(math.ceil(box[3])) + 2))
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
                row[i] = ((cr * a + r0 * a0 * (1 - a)) / out, (cg * a + g0 * a0 * (1 - a)) / out,
                          (cb * a + b0 * a0 * (1 - a)) / out, out)


def rounded(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return f


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def stroke(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r

    return f


def quad(points):
    """Convex polygon, points counter-clockwise."""
    n = len(points)

    def f(x, y):
        d = -float("inf")
        for k in range(n):
            ax, ay = points[k]
            bx, by = points[(k + 1) % n]
            ex, ey = bx - ax, by - ay
            ln = math.hypot(ex, ey) or 1
            d = max(d, ((x - ax) * ey - (y - ay) * ex) / ln)
        return d

    return f


def bounds(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def rotate(points, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


TILES = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#4dabf7", "#9775fa", "#f783ac"]


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    p = Picture()
    # The badge: a soft sky gradient in a rounded square with a darker rim.
    p.paint(rounded(16, 10, S - 16, S - 22, 96), rgb("#3b5bdb"))
    sky_top, sky_low = rgb("#74c0fc"), rgb("#d0ebff")
    for band in range(24):
        y0 = 22 + band * (S - 56) / 24
        y1 = y0 + (S - 56) / 24 + 1
        k = band / 23
        col = tuple(sky_low[c] + (sky_top[c] - sky_low[c]) * k for c in range(3)) + (1,)
        p.paint(lambda x, y, y0=y0, y1=y1: max(rounded(26, 22, S - 26, S - 34, 86)(x, y), y0 - y, y - y1), col,
                (0, y0, S, y1))
    # The track: rows of tiles shrinking towards a vanishing point.
    vx, vy = S / 2, S * 0.80
    base_y, base_half = 70, 150
    rows = 7
    for i in reversed(range(rows)):
        t0, t1 = i / rows, (i + 0.82) / rows
        f0, f1 = 1 - t0 * 0.78, 1 - t1 * 0.78
        y0 = base_y + (vy - base_y) * (1 - f0)
        y1 = base_y + (vy - base_y) * (1 - f1)
        h0, h1 = base_half * f0, base_half * f1
        top = [(vx - h0, y0), (vx + h0, y0), (vx + h1, y1), (vx - h1, y1)]
        side = [(vx - h0, y0 - 16 * f0), (vx + h0, y0 - 16 * f0), (vx + h0, y0), (vx - h0, y0)]
        color = rgb(TILES[i % len(TILES)])
        if i >= rows - 2:  # the last tiles tumble off the end
            ang = 14 if i == rows - 1 else -9
            lift = 34 if i == rows - 1 else 12
            top = rotate([(x, y + lift) for x, y in top], vx, (y0 + y1) / 2 + lift, ang)
            side = rotate([(x, y + lift) for x, y in side], vx, (y0 + y1) / 2 + lift, ang)
        p.paint(quad(side), shade(color, -0.35), bounds(side))
        p.paint(quad(top), color, bounds(top))
        p.paint(quad([(x, y) for x, y in top]), (1, 1, 1, 0.0), bounds(top))
    # The runner on the first tile: round head, body, swinging arms and legs.
    body = rgb("#ffd166")
    edge = shade(body, -0.4)
    cx, feet = S / 2, 120
    parts = [stroke(cx - 10, feet + 60, cx - 34, feet + 6, 13), stroke(cx + 10, feet + 60, cx + 40, feet + 14, 13),
             stroke(cx - 22, feet + 118, cx - 60, feet + 82, 12), stroke(cx + 22, feet + 118, cx + 58, feet + 148, 12),
             rounded(cx - 30, feet + 52, cx + 30, feet + 132, 28), disc(cx, feet + 168, 34)]
    for f in parts:
        p.paint(lambda x, y, f=f: f(x, y) - 5, edge, (cx - 110, feet - 20, cx + 110, feet + 220))
    for f in parts:
        p.paint(f, body, (cx - 110, feet - 20, cx + 110, feet + 220))
    p.paint(rounded(cx - 18, feet + 72, cx + 18, feet + 118, 16), shade(body, 0.3), (cx - 30, feet + 60, cx + 30, feet + 130))
    for ex in (cx - 12, cx + 12):
        p.paint(disc(ex, feet + 174, 8), (1, 1, 1, 1), (ex - 10, feet + 160, ex + 10, feet + 190))
        p.paint(disc(ex + 2, feet + 173, 4), rgb("#3b3355"), (ex - 6, feet + 165, ex + 8, feet + 182))
    # A crown over the runner's head: the leader's.
    gold = rgb("#ffc93c")
    crown = [(cx - 30, feet + 206), (cx + 30, feet + 206), (cx + 36, feet + 240), (cx - 36, feet + 240)]
    p.paint(quad(crown), gold, bounds(crown))
    for dx in (-30, 0, 30):
        p.paint(disc(cx + dx, feet + 246, 8), gold, (cx + dx - 10, feet + 236, cx + dx + 10, feet + 256))
    path = os.path.join(assets, "Textures", "UI", "splash", "logo.png")
    write_png(path, p.px)
    print(path)


if __name__ == "__main__":
    main()
