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
import sys

from sdf_pictures import Picture, disc, rgb, rounded, shade, stroke

S = 512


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
    p = Picture(S, S, margin=2)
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
    p.save(path)
    print(path)


if __name__ == "__main__":
    main()
