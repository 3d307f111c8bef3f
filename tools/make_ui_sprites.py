#!/usr/bin/env python3
"""Draws the race UI's pictures as small PNG files under assets/Textures/UI/.

Flat casual look: rounded shapes, bright colours, soft edges, no noise.
Every shape is a signed distance function, so edges are anti-aliased with a
single sample per pixel. Output is deterministic (same bytes on every run).

    python3 tools/make_ui_sprites.py [assets-folder]
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- PNG output


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in reversed(pixels):  # rows are stored bottom-up while drawing
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((_byte(r), _byte(g), _byte(b), _byte(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


# ------------------------------------------------------------ drawing model


def hex_color(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def shade(color, k):
    """k > 0 lightens toward white, k < 0 darkens toward black."""
    r, g, b, a = color
    if k >= 0:
        return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a)
    k = -k
    return (r * (1 - k), g * (1 - k), b * (1 - k), a)


class Canvas:
    """Pixel (0, 0) is the bottom-left corner; coordinates are pixel centres + 0.5."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def fill(self, sdf, color, box=None):
        """Paints `color` where sdf(x, y) < 0, with a one-pixel soft edge."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        cr, cg, cb, ca = color
        for j in range(y0, y1):
            row = self.px[j]
            y = j + 0.5
            for i in range(x0, x1):
                d = sdf(i + 0.5, y)
                cover = 0.5 - d
                if cover <= 0:
                    continue
                a = ca * min(1.0, cover)
                r0, g0, b0, a0 = row[i]
                out = a + a0 * (1 - a)
                if out <= 0:
                    continue
                row[i] = (
                    (cr * a + r0 * a0 * (1 - a)) / out,
                    (cg * a + g0 * a0 * (1 - a)) / out,
                    (cb * a + b0 * a0 * (1 - a)) / out,
                    out,
                )

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


# Signed distance functions (negative inside).


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Approximation good enough for soft edges of moderate eccentricity.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k


def round_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return f


def segment(ax, ay, bx, by, r):
    def f(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy or 1)))
        return math.hypot(px - dx * t, py - dy * t) - r

    return f


def polyline(points, r):
    segs = [segment(*points[k], *points[k + 1], r) for k in range(len(points) - 1)]
    return lambda x, y: min(s(x, y) for s in segs)


def polygon(points):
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


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# Stroke digits in a unit box (x 0..1, y 0..1, y up).
DIGITS = {
    "0": [[(0.5, 1), (0.1, 0.8), (0.1, 0.2), (0.5, 0), (0.9, 0.2), (0.9, 0.8), (0.5, 1)]],
    "1": [[(0.25, 0.75), (0.55, 1), (0.55, 0)], [(0.25, 0), (0.85, 0)]],
    "2": [[(0.12, 0.78), (0.35, 1), (0.7, 1), (0.88, 0.78), (0.85, 0.55), (0.1, 0), (0.9, 0)]],
    "3": [[(0.12, 0.9), (0.45, 1), (0.85, 0.85), (0.8, 0.6), (0.45, 0.52), (0.85, 0.42), (0.88, 0.15),
           (0.5, 0), (0.12, 0.1)]],
    "4": [[(0.7, 0), (0.7, 1), (0.1, 0.3), (0.95, 0.3)]],
    "5": [[(0.85, 1), (0.2, 1), (0.15, 0.55), (0.6, 0.62), (0.88, 0.38), (0.8, 0.1), (0.45, 0), (0.12, 0.1)]],
    "6": [[(0.8, 0.95), (0.45, 1), (0.12, 0.7), (0.12, 0.25), (0.45, 0), (0.85, 0.2), (0.85, 0.42),
           (0.5, 0.6), (0.12, 0.42)]],
    "7": [[(0.1, 1), (0.9, 1), (0.4, 0)]],
    "8": [[(0.5, 0.55), (0.15, 0.75), (0.5, 1), (0.85, 0.75), (0.5, 0.55), (0.1, 0.28), (0.5, 0),
           (0.9, 0.28), (0.5, 0.55)]],
    "9": [[(0.88, 0.58), (0.5, 0.4), (0.15, 0.58), (0.15, 0.8), (0.5, 1), (0.88, 0.75), (0.88, 0.3),
           (0.55, 0), (0.2, 0.05)]],
}


def text_sdf(text, x, y, height, stroke):
    """Digits laid out left to right from (x, y) (bottom-left), glyphs 0.6 x height."""
    parts = []
    w = height * 0.6
    for n, ch in enumerate(text):
        ox = x + n * (w + height * 0.18)
        for line in DIGITS[ch]:
            pts = [(ox + px * w, y + py * height) for px, py in line]
            parts.append(polyline(pts, stroke))
    return union(*parts)


def text_width(text, height):
    w = height * 0.6
    return len(text) * w + (len(text) - 1) * height * 0.18


# -------------------------------------------------------------- the pictures

WHITE = (1, 1, 1, 1)
INK = hex_color("#3b3355")
SHADOW = (0.1, 0.08, 0.2, 0.25)

PALETTE = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#38d9a9", "#4dabf7", "#748ffc", "#b197fc",
           "#f783ac", "#63e6be", "#ffc078", "#91a7ff"]
SKIN = ["#ffe0bd", "#f1c27d", "#e0ac69", "#c68642", "#8d5524", "#ffdbac"]
HAIR = ["#2b2b2b", "#5a3825", "#a0522d", "#e0b050", "#d9480f", "#7048e8", "#1c7ed6", "#f06595"]


def button(path, w, h, base):
    c = Canvas(w, h)
    r = h * 0.42
    c.fill(round_rect(2, 0, w - 2, h - 6, r), shade(base, -0.35))       # rim underneath
    c.fill(round_rect(2, 6, w - 2, h - 1, r), base)                     # face
    c.fill(round_rect(10, h * 0.55, w - 10, h - 6, r * 0.6), shade(base, 0.3))  # glossy top
    c.save(path)


def panel(path, w, h, face, border):
    c = Canvas(w, h)
    c.fill(round_rect(0, 0, w, h, 28), border)
    c.fill(round_rect(6, 6, w - 6, h - 6, 22), face)
    c.save(path)


ROW_COLORS = ["#ffb938", "#5aa9e6", "#ff7b7b", "#51cf66", "#9775fa", "#ff922b", "#22b8cf", "#f06595", "#94d82d",
              "#748ffc"]


def rank_row(path, slot):
    """One row background per slot of the rank list. A row keeps its picture
    while its runner moves up and down the list, so the pictures carry no
    place number: each is a colour of its own."""
    w, h = 320, 64
    base = hex_color(ROW_COLORS[(slot - 1) % len(ROW_COLORS)])
    c = Canvas(w, h)
    c.fill(round_rect(0, 0, w, h - 3, 22), shade(base, -0.3))
    c.fill(round_rect(0, 3, w, h, 22), base)
    c.fill(round_rect(8, h * 0.55, w - 8, h - 5, 14), shade(base, 0.25))
    c.fill(circle(30, h / 2 + 1, 9), (1, 1, 1, 0.85))
    c.save(path)


def portrait(path, n):
    s = 96
    c = Canvas(s, s)
    bg = hex_color(PALETTE[n % len(PALETTE)])
    skin = hex_color(SKIN[(n * 7) % len(SKIN)])
    hair = hex_color(HAIR[(n * 5 + n // 3) % len(HAIR)])
    c.fill(circle(48, 48, 47), WHITE)
    c.fill(circle(48, 48, 43), bg)
    inner = circle(48, 48, 43)
    # Shoulders, cut by the frame.
    c.fill(intersect(ellipse(48, 8, 30, 20), inner), shade(bg, -0.3))
    # Head and hair: styles by number.
    style = n % 4
    if style == 1:
        c.fill(circle(48, 56, 24), hair)  # volume behind the head
    c.fill(circle(48, 50, 20), skin)
    if style == 0:
        c.fill(subtract(circle(48, 54, 22), round_rect(20, 20, 76, 60, 4)), hair)
    elif style == 2:
        c.fill(polygon([(28, 58), (36, 74), (48, 70), (60, 76), (68, 58), (48, 64)]), hair)
    else:
        c.fill(subtract(ellipse(48, 62, 22, 12), round_rect(20, 20, 76, 58, 4)), hair)
    # Face.
    c.fill(circle(41, 51, 2.6), INK)
    c.fill(circle(55, 51, 2.6), INK)
    mood = (n // 4) % 3
    if mood == 0:
        c.fill(polyline([(41, 42), (48, 38), (55, 42)], 1.5), INK)
    elif mood == 1:
        c.fill(circle(48, 40, 3.2), shade(hex_color("#e03131"), 0.1))
    else:
        c.fill(polyline([(42, 41), (54, 41)], 1.5), INK)
    c.fill(circle(36, 45, 3), (1, 0.5, 0.5, 0.35))
    c.fill(circle(60, 45, 3), (1, 0.5, 0.5, 0.35))
    c.save(path)


def key_icon(path, on):
    s = 64
    c = Canvas(s, s)
    body = hex_color("#ffcc33") if on else (0.35, 0.35, 0.45, 0.55)
    edge = shade(body, -0.35) if on else (0.2, 0.2, 0.3, 0.55)
    shape = union(ring(20, 40, 12, 8), round_rect(28, 36, 58, 44, 3),
                  round_rect(44, 26, 50, 40, 2), round_rect(52, 28, 58, 40, 2))
    c.fill(lambda x, y: shape(x, y + 2), edge)
    c.fill(shape, body)
    if on:
        c.fill(circle(16, 45, 2.5), (1, 1, 1, 0.8))
    c.save(path)


def coin(path):
    s = 64
    c = Canvas(s, s)
    gold = hex_color("#ffc928")
    c.fill(circle(32, 30, 28), shade(gold, -0.35))
    c.fill(circle(32, 33, 28), gold)
    c.fill(ring(32, 33, 20, 3), shade(gold, -0.2))
    c.fill(round_rect(29, 22, 35, 44, 3), shade(gold, 0.45))
    c.save(path)


def diamond(path):
    s = 64
    c = Canvas(s, s)
    blue = hex_color("#4dd4ff")
    c.fill(polygon([(32, 4), (60, 40), (50, 54), (14, 54), (4, 40)]), shade(blue, -0.25))
    c.fill(polygon([(32, 8), (56, 40), (48, 51), (16, 51), (8, 40)]), blue)
    c.fill(polygon([(16, 51), (48, 51), (56, 40), (8, 40)]), shade(blue, 0.35))
    c.fill(polygon([(24, 40), (40, 40), (32, 12)]), shade(blue, 0.15))
    c.save(path)


def crown(path):
    w, h = 72, 64
    c = Canvas(w, h)
    gold = hex_color("#ffcf33")
    pts = [(8, 12), (64, 12), (68, 50), (50, 30), (36, 56), (22, 30), (4, 50)]
    c.fill(lambda x, y: polygon(pts)(x, y + 3), shade(gold, -0.35))
    c.fill(polygon(pts), gold)
    c.fill(round_rect(8, 10, 64, 20, 3), shade(gold, -0.15))
    for x, y in ((4, 50), (36, 56), (68, 50)):
        c.fill(circle(x, y, 5), hex_color("#ff6b6b"))
    c.save(path)


def tick(path):
    s = 64
    c = Canvas(s, s)
    green = hex_color("#40c057")
    c.fill(circle(32, 32, 30), shade(green, -0.3))
    c.fill(circle(32, 34, 28), green)
    c.fill(polyline([(18, 34), (28, 24), (46, 44)], 4.5), WHITE)
    c.save(path)


def cross(path):
    s = 64
    c = Canvas(s, s)
    red = hex_color("#fa5252")
    c.fill(circle(32, 32, 30), shade(red, -0.3))
    c.fill(circle(32, 34, 28), red)
    c.fill(union(segment(21, 23, 43, 45, 4.5), segment(21, 45, 43, 23, 4.5)), WHITE)
    c.save(path)


def hand(path):
    w, h = 96, 128
    c = Canvas(w, h)
    skin = hex_color("#ffe0bd")
    edge = hex_color("#d9a066")
    palm = round_rect(22, 8, 78, 64, 18)
    finger = round_rect(40, 50, 58, 122, 9)
    knuckles = union(round_rect(56, 42, 72, 74, 8), round_rect(68, 36, 84, 66, 8), round_rect(12, 30, 30, 56, 9))
    shape = union(palm, finger, knuckles)
    c.fill(lambda x, y: shape(x, y) - 3, edge)
    c.fill(shape, skin)
    c.fill(round_rect(44, 104, 54, 118, 4), (1, 1, 1, 0.7))  # nail
    c.save(path)


def bolt(path, base):
    s = 128
    c = Canvas(s, s)
    c.fill(circle(64, 62, 62), shade(base, -0.35))
    c.fill(circle(64, 66, 60), base)
    c.fill(circle(64, 66, 50), shade(base, 0.2))
    c.fill(polygon([(72, 112), (38, 60), (60, 60), (50, 20), (90, 76), (66, 76)]), WHITE)
    c.save(path)


def disc(path, color):
    s = 128
    c = Canvas(s, s)
    c.fill(circle(64, 64, 63), color)
    c.save(path)


def bar(path, w, h, color, rim=None):
    c = Canvas(w, h)
    if rim:
        c.fill(round_rect(0, 0, w, h, h / 2), rim)
        c.fill(round_rect(3, 3, w - 3, h - 3, h / 2 - 3), color)
    else:
        c.fill(round_rect(0, 0, w, h, h / 2), color)
        c.fill(round_rect(4, h * 0.55, w - 4, h - 3, h / 4), shade(color, 0.35))
    c.save(path)


def gear(path):
    s = 96
    c = Canvas(s, s)
    cx = cy = 48
    parts = []
    for k in range(8):
        a = k * math.pi / 4
        dx, dy = math.cos(a), math.sin(a)
        parts.append(segment(cx + dx * 22, cy + dy * 22, cx + dx * 38, cy + dy * 38, 7))
    shape = subtract(union(circle(cx, cy, 30), *parts), circle(cx, cy, 12))
    c.fill(lambda x, y: shape(x, y + 3), shade(hex_color("#5c7cfa"), -0.35))
    c.fill(shape, hex_color("#748ffc"))
    c.save(path)


def bag(path):
    s = 96
    c = Canvas(s, s)
    pink = hex_color("#f06595")
    body = round_rect(14, 6, 82, 66, 14)
    c.fill(lambda x, y: body(x, y + 3), shade(pink, -0.35))
    c.fill(body, pink)
    c.fill(ring(48, 68, 16, 6), shade(pink, -0.2))
    c.fill(round_rect(22, 40, 74, 58, 8), shade(pink, 0.3))
    c.save(path)


def note(path):
    s = 96
    c = Canvas(s, s)
    col = hex_color("#20c997")
    shape = union(circle(30, 26, 13), circle(66, 34, 13), round_rect(38, 26, 46, 82, 3),
                  round_rect(74, 34, 82, 88, 3), polygon([(38, 82), (82, 90), (82, 74), (38, 66)]))
    c.fill(shape, col)
    c.save(path)


def speaker(path):
    s = 96
    c = Canvas(s, s)
    col = hex_color("#fab005")
    shape = union(polygon([(14, 36), (30, 36), (52, 16), (52, 80), (30, 60), (14, 60)]),
                  subtract(ring(52, 48, 18, 6), round_rect(0, 0, 56, 96, 0)),
                  subtract(ring(52, 48, 32, 6), round_rect(0, 0, 56, 96, 0)))
    c.fill(shape, col)
    c.save(path)


def slash(path):
    s = 96
    c = Canvas(s, s)
    c.fill(segment(16, 16, 80, 80, 8), WHITE)
    c.fill(segment(16, 16, 80, 80, 5), hex_color("#fa5252"))
    c.save(path)


def arrow(path):
    w, h = 96, 96
    c = Canvas(w, h)
    col = hex_color("#ffd43b")
    shape = polygon([(48, 8), (88, 50), (62, 50), (62, 88), (34, 88), (34, 50), (8, 50)])
    c.fill(lambda x, y: shape(x, y) - 4, WHITE)
    c.fill(shape, col)
    c.save(path)


def side_arrow(path, left):
    s = 96
    c = Canvas(s, s)
    col = hex_color("#ffd43b")
    pts = [(8, 48), (50, 88), (50, 62), (88, 62), (88, 34), (50, 34), (50, 8)]
    if not left:
        pts = [(s - x, y) for x, y in pts]
    shape = polygon(pts)
    c.fill(lambda x, y: shape(x, y) - 4, WHITE)
    c.fill(shape, col)
    c.save(path)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    out = os.path.join(assets, "Textures", "UI")

    # One row background per slot of the rank list, listed by name in slot order.
    for place in range(1, 11):
        rank_row(os.path.join(out, "ranking", "rank_%02d.png" % place), place)
    # Portraits of the AI runners: "head/000" + three digits, 002..133.
    for n in range(2, 134):
        portrait(os.path.join(out, "head", "000%03d.png" % n), n)

    key_icon(os.path.join(out, "key.png"), True)
    key_icon(os.path.join(out, "key_empty.png"), False)
    coin(os.path.join(out, "icon_gold.png"))
    diamond(os.path.join(out, "icon_diamond.png"))
    crown(os.path.join(out, "icon_crown.png"))
    tick(os.path.join(out, "tick.png"))
    cross(os.path.join(out, "cross.png"))
    hand(os.path.join(out, "hand.png"))
    bolt(os.path.join(out, "btn_speedup.png"), hex_color("#ff922b"))
    disc(os.path.join(out, "cd_mask.png"), (0.1, 0.1, 0.2, 0.55))
    disc(os.path.join(out, "frame_round.png"), WHITE)
    button(os.path.join(out, "btn_green.png"), 256, 96, hex_color("#51cf66"))
    button(os.path.join(out, "btn_yellow.png"), 256, 96, hex_color("#fcc419"))
    button(os.path.join(out, "btn_blue.png"), 256, 96, hex_color("#339af0"))
    button(os.path.join(out, "btn_red.png"), 256, 96, hex_color("#ff6b6b"))
    button(os.path.join(out, "btn_purple.png"), 256, 96, hex_color("#9775fa"))
    panel(os.path.join(out, "panel.png"), 256, 256, hex_color("#fff9ec"), hex_color("#ffb84d"))
    panel(os.path.join(out, "panel_dark.png"), 128, 128, (0.12, 0.1, 0.25, 0.6), (0.12, 0.1, 0.25, 0.75))
    panel(os.path.join(out, "label_bg.png"), 128, 64, (0.1, 0.1, 0.2, 0.55), (1, 1, 1, 0.8))
    bar(os.path.join(out, "bar_bg.png"), 256, 32, (0.12, 0.1, 0.25, 0.7), (1, 1, 1, 0.9))
    bar(os.path.join(out, "bar_fill.png"), 256, 32, hex_color("#ffa94d"))
    bar(os.path.join(out, "bar_fill_green.png"), 256, 32, hex_color("#51cf66"))
    gear(os.path.join(out, "icon_settings.png"))
    bag(os.path.join(out, "icon_shop.png"))
    note(os.path.join(out, "icon_music.png"))
    speaker(os.path.join(out, "icon_sound.png"))
    slash(os.path.join(out, "icon_off.png"))
    arrow(os.path.join(out, "guide_arrow.png"))
    side_arrow(os.path.join(out, "arrow_left.png"), True)
    side_arrow(os.path.join(out, "arrow_right.png"), False)


if __name__ == "__main__":
    main()
