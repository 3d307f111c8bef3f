#!/usr/bin/env python3
"""Draws the pictures of the between-races panels (shop, skin unlock,
treasure boxes) as small PNG files under assets/Textures/UI/.

- img_NN_frame@3x: the shop's locked-item backgrounds, one colour per item
  number (01 is the first item's, which the template sets itself);
- icon_role_<ID>: one skin picture per row of Config/RoleInfo.json (named by
  its IconName), body kind and tint taken from the row;
- shop_card, shop_select: the unlocked card and the selection marker;
- box_closed, box_glow, skin_light, icon_video: the treasure box, the award
  glow, the light behind an offered skin, the advertisement mark.

Flat casual look: rounded shapes, bright colours, one-pixel soft edges, no
noise. Output is deterministic.

    python3 tools/make_meta_sprites.py [assets-folder]
"""

import colorsys
import json
import math
import os
import struct
import sys
import zlib

DEFAULT_BODY = "#ffd166"  # the body colour of a skin without a tint (also in make_meta_panels.py)


def write_png(path, w, h, rows):
    raw = bytearray()
    for row in reversed(rows):  # drawn bottom-up, stored top-down
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def rgb(text, a=1.0):
    t = text.lstrip("#")
    return (int(t[0:2], 16) / 255, int(t[2:4], 16) / 255, int(t[4:6], 16) / 255, a)


def tone(c, k):
    """k > 0 towards white, k < 0 towards black."""
    r, g, b, a = c
    if k >= 0:
        return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a)
    return (r * (1 + k), g * (1 + k), b * (1 + k), a)


WHITE = (1, 1, 1, 1)
INK = rgb("#3b3355")


class Picture:
    """Pixel (0, 0) is the bottom-left one; shapes are signed distances (negative inside)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * w for _ in range(h)]

    def paint(self, sdf, color, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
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

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return f


def stroke(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r

    return f


def poly(points):
    n = len(points)

    def f(x, y):
        d, inside = float("inf"), False
        for k in range(n):
            ax, ay = points[k]
            bx, by = points[k - 1]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1)))
            d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d

    return f


def join(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(f, k):
    return lambda x, y: f(x, y) - k


# ------------------------------------------------------------------ the shop


def item_colour(n):
    """A bright colour per item number, walking round the colour wheel."""
    h = ((n - 1) * 0.137 + 0.55) % 1.0
    r, g, b = colorsys.hsv_to_rgb(h, 0.55, 0.97)
    return (r, g, b, 1)


def padlock(p, cx, cy, s, color):
    p.paint(cut(grow(rounded(cx - s * 0.55, cy, cx + s * 0.55, cy + s * 1.1, s * 0.55), 0),
                rounded(cx - s * 0.3, cy + s * 0.05, cx + s * 0.3, cy + s * 0.85, s * 0.3)), color)
    p.paint(rounded(cx - s * 0.8, cy - s * 0.7, cx + s * 0.8, cy + s * 0.4, s * 0.22), color)
    p.paint(disc(cx, cy - s * 0.15, s * 0.16), tone(color, -0.45))


def locked_frame(path, n):
    s = 240
    p = Picture(s, s)
    base = item_colour(n)
    p.paint(rounded(4, 2, s - 4, s - 8, 34), tone(base, -0.3))
    p.paint(rounded(4, 8, s - 4, s - 4, 34), base)
    p.paint(rounded(16, 20, s - 16, s - 16, 26), tone(base, 0.28))
    # Soft diagonal stripes give the locked card its pattern.
    band = rounded(16, 20, s - 16, s - 16, 26)
    for k in range(-3, 5):
        o = k * 52
        p.paint(lambda x, y, o=o: max(band(x, y), abs((x - y) - o) - 9), (1, 1, 1, 0.18))
    padlock(p, s - 44, 44, 20, tone(base, -0.45))
    p.save(path)


def shop_card(path):
    s = 240
    p = Picture(s, s)
    p.paint(rounded(4, 2, s - 4, s - 8, 34), rgb("#cbbfe8"))
    p.paint(rounded(4, 8, s - 4, s - 4, 34), rgb("#fffaf0"))
    p.paint(rounded(16, 20, s - 16, s - 16, 26), rgb("#f3ecff"))
    p.save(path)


def shop_select(path):
    s = 240
    p = Picture(s, s)
    gold = rgb("#ffc93c")
    ring = cut(rounded(0, 0, s, s, 38), rounded(12, 12, s - 12, s - 12, 28))
    p.paint(ring, gold)
    p.paint(cut(rounded(6, 6, s - 6, s - 6, 33), rounded(10, 10, s - 10, s - 10, 30)), tone(gold, 0.5))
    p.paint(disc(s - 40, s - 40, 30), tone(rgb("#40c057"), -0.25))
    p.paint(disc(s - 40, s - 38, 27), rgb("#40c057"))
    p.paint(join(stroke(s - 54, s - 40, s - 44, s - 50, 5), stroke(s - 44, s - 50, s - 26, s - 30, 5)), WHITE)
    p.save(path)


def role_icon(path, kind, tint):
    s = 160
    p = Picture(s, s)
    body = rgb(tint) if tint else rgb(DEFAULT_BODY)
    edge = tone(body, -0.35)
    cx = s / 2
    figure = join(rounded(cx - 30, 22, cx + 30, 92, 28),  # body
                  disc(cx, 106, 30),  # head
                  stroke(cx - 16, 30, cx - 20, 8, 9), stroke(cx + 16, 30, cx + 20, 8, 9),  # legs
                  stroke(cx - 30, 76, cx - 48, 50, 8), stroke(cx + 30, 76, cx + 48, 50, 8))  # arms
    p.paint(grow(figure, 4), edge)
    p.paint(figure, body)
    p.paint(rounded(cx - 20, 40, cx + 20, 80, 18), tone(body, 0.25))
    for ex in (cx - 11, cx + 11):
        p.paint(disc(ex, 110, 8), WHITE)
        p.paint(disc(ex + 1.5, 109, 4), INK)
    if kind == "Runner_Cap":
        cap = rgb("#ffffff") if tint else rgb("#ff6b6b")
        p.paint(join(rounded(cx - 30, 118, cx + 30, 146, 14), rounded(cx - 4, 118, cx + 48, 128, 5)), tone(cap, -0.25))
        p.paint(rounded(cx - 27, 122, cx + 27, 144, 12), cap)
    elif kind == "Runner_Spike":
        for k, dx in enumerate((-22, 0, 22)):
            top = 156 if k == 1 else 148
            p.paint(poly([(cx + dx - 11, 126), (cx + dx + 11, 126), (cx + dx, top)]), tone(body, -0.2))
    elif kind == "Runner_Crown":
        gold = rgb("#ffc83d")
        crown = poly([(cx - 26, 128), (cx + 26, 128), (cx + 30, 156), (cx + 13, 142), (cx, 158), (cx - 13, 142),
                      (cx - 30, 156)])
        p.paint(grow(crown, 3), tone(gold, -0.35))
        p.paint(crown, gold)
        p.paint(disc(cx, 136, 4), rgb("#ff4f9a"))
    else:  # Runner_Classic: a headband
        p.paint(rounded(cx - 31, 118, cx + 31, 128, 5), rgb("#ff6b6b") if not tint else tone(body, -0.45))
    p.save(path)


# ----------------------------------------------------------- treasure boxes


def box_closed(path):
    w, h = 200, 180
    p = Picture(w, h)
    wood, band, gold = rgb("#c0713a"), rgb("#8a4b22"), rgb("#ffc93c")
    p.paint(rounded(10, 4, w - 10, 110, 18), tone(wood, -0.35))
    p.paint(rounded(10, 10, w - 10, 110, 18), wood)
    p.paint(rounded(6, 96, w - 6, 170, 34), tone(wood, -0.25))
    p.paint(rounded(6, 102, w - 6, 176, 34), tone(wood, 0.12))
    p.paint(rounded(6, 94, w - 6, 110, 6), band)
    for x in (40, w - 40):
        p.paint(rounded(x - 10, 10, x + 10, 176, 6), gold)
    p.paint(rounded(w / 2 - 20, 72, w / 2 + 20, 118, 10), tone(gold, -0.3))
    p.paint(rounded(w / 2 - 16, 76, w / 2 + 16, 114, 8), gold)
    p.paint(disc(w / 2, 96, 6), band)
    p.save(path)


def sunburst(path, s, color, rays, inner):
    p = Picture(s, s)
    c = s / 2
    p.paint(disc(c, c, s * inner), (color[0], color[1], color[2], 0.55))

    def ray(x, y):
        a = math.atan2(y - c, x - c)
        k = (a / (2 * math.pi) * rays) % 1.0
        wedge = (abs(k - 0.5) - 0.25) * s * 0.25
        return max(wedge, math.hypot(x - c, y - c) - s * 0.49)

    p.paint(ray, (color[0], color[1], color[2], 0.35))
    p.paint(disc(c, c, s * inner * 0.6), (1, 1, 1, 0.6))
    p.save(path)


def icon_video(path):
    s = 64
    p = Picture(s, s)
    p.paint(rounded(4, 14, 44, 50, 8), WHITE)
    p.paint(poly([(42, 32), (60, 46), (60, 18)]), WHITE)
    p.paint(poly([(18, 22), (18, 42), (32, 32)]), rgb("#845ef7"))
    p.save(path)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    ui = os.path.join(assets, "Textures", "UI")
    with open(os.path.join(assets, "Config", "RoleInfo.json"), encoding="utf-8") as f:
        rows = json.load(f)
    for n in range(1, len(rows) + 1):
        locked_frame(os.path.join(ui, "img_%02d_frame@3x.png" % n), n)
    for row in rows:
        role_icon(os.path.join(ui, row["IconName"] + ".png"), row.get("PrefabName"), row.get("Color") or None)
    shop_card(os.path.join(ui, "shop_card.png"))
    shop_select(os.path.join(ui, "shop_select.png"))
    box_closed(os.path.join(ui, "box_closed.png"))
    sunburst(os.path.join(ui, "box_glow.png"), 200, rgb("#ffe066"), 12, 0.3)
    sunburst(os.path.join(ui, "skin_light.png"), 256, rgb("#fff3bf"), 16, 0.26)
    icon_video(os.path.join(ui, "icon_video.png"))


if __name__ == "__main__":
    main()
