#!/usr/bin/env python3
"""Draws the race UI's pictures as small PNG files under assets/Textures/UI/.

Flat casual look: rounded shapes, bright colours, soft edges, no noise.
Every shape is a signed distance function, so edges are anti-aliased with a
single sample per pixel. Output is deterministic (same bytes on every run).

    python3 tools/make_ui_sprites.py [assets-folder]
"""

import math
import os
import sys

from sdf_pictures import Picture, cut, disc, intersect, join, polygon, rgb, rounded, shade, stroke

# ------------------------------------------------------------ shapes beyond the shared ones


def ellipse(cx, cy, rx, ry):
    # Approximation good enough for soft edges of moderate eccentricity.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k


def polyline(points, r):
    segs = [stroke(*points[k], *points[k + 1], r) for k in range(len(points) - 1)]
    return lambda x, y: min(s(x, y) for s in segs)


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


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


def text_sdf(text, x, y, height, width):
    """Digits laid out left to right from (x, y) (bottom-left), glyphs 0.6 x height."""
    parts = []
    w = height * 0.6
    for n, ch in enumerate(text):
        ox = x + n * (w + height * 0.18)
        for line in DIGITS[ch]:
            pts = [(ox + px * w, y + py * height) for px, py in line]
            parts.append(polyline(pts, width))
    return join(*parts)


def text_width(text, height):
    w = height * 0.6
    return len(text) * w + (len(text) - 1) * height * 0.18


# -------------------------------------------------------------- the pictures

WHITE = (1, 1, 1, 1)
INK = rgb("#3b3355")
SHADOW = (0.1, 0.08, 0.2, 0.25)

PALETTE = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#38d9a9", "#4dabf7", "#748ffc", "#b197fc",
           "#f783ac", "#63e6be", "#ffc078", "#91a7ff"]
SKIN = ["#ffe0bd", "#f1c27d", "#e0ac69", "#c68642", "#8d5524", "#ffdbac"]
HAIR = ["#2b2b2b", "#5a3825", "#a0522d", "#e0b050", "#d9480f", "#7048e8", "#1c7ed6", "#f06595"]


# Frames, buttons and labels are nine-slice sprites: the picture at SLICE_SCALE
# times its size in canvas units, and a description beside it that keeps the
# corners at their size however the element stretches, so they stay round and
# sharp on every screen up to SLICE_SCALE times the 1080 x 1920 reference.
SLICE_SCALE = 2


def sliced(out, name, w, h, border, draw):
    """Draws `name`@2x.png (w x h canvas units) with draw(picture, scale) and writes
    `name`.sprite.json, which names it and keeps `border` canvas units at each edge."""
    s = SLICE_SCALE
    c = Picture(w * s, h * s)
    draw(c, s)
    picture = "%s@%dx" % (name, s)
    c.save(os.path.join(out, picture + ".png"))
    description = '{"texture": "Textures/UI/%s", "border": [%d, %d, %d, %d], "pixelsPerUnit": %d}\n' % (
        picture, border * s, border * s, border * s, border * s, s)
    with open(os.path.join(out, name + ".sprite.json"), "w") as f:
        f.write(description)


def button(out, name, base):
    # 160 x 150: two rounded ends and a little middle. The edges reach past every curve
    # (face and rim are offset by 6, their straight sides share only y 69..81), so the
    # stretched middle is the same in every row; the gloss stays inside the top edge.
    w, h, border = 160, 150, 70

    def draw(c, s):
        W, H, r = w * s, h * s, h * 0.42 * s
        c.paint(rounded(2 * s, 0, W - 2 * s, H - 6 * s, r), shade(base, -0.35))          # rim underneath
        c.paint(rounded(2 * s, 6 * s, W - 2 * s, H - 1 * s, r), base)                    # face
        c.paint(rounded(10 * s, H * 0.57, W - 10 * s, H - 6 * s, r * 0.6), shade(base, 0.3))  # glossy top
    sliced(out, name, w, h, border, draw)


def panel(out, name, w, h, face, border, radius=28, rim=6):
    def draw(c, s):
        W, H = w * s, h * s
        c.paint(rounded(0, 0, W, H, radius * s), border)
        c.paint(rounded(rim * s, rim * s, W - rim * s, H - rim * s, (radius - rim) * s), face)
    sliced(out, name, w, h, radius + 2, draw)


ROW_COLORS = ["#ffb938", "#5aa9e6", "#ff7b7b", "#51cf66", "#9775fa", "#ff922b", "#22b8cf", "#f06595", "#94d82d",
              "#748ffc"]


def rank_row(path, slot):
    """One row background per slot of the rank list. A row keeps its picture
    while its runner moves up and down the list, so the pictures carry no
    place number: each is a colour of its own."""
    w, h = 320, 64
    base = rgb(ROW_COLORS[(slot - 1) % len(ROW_COLORS)])
    c = Picture(w, h)
    c.paint(rounded(0, 0, w, h - 3, 22), shade(base, -0.3))
    c.paint(rounded(0, 3, w, h, 22), base)
    c.paint(rounded(8, h * 0.55, w - 8, h - 5, 14), shade(base, 0.25))
    c.paint(disc(30, h / 2 + 1, 9), (1, 1, 1, 0.85))
    c.save(path)


def portrait(path, n):
    s = 96
    c = Picture(s, s)
    bg = rgb(PALETTE[n % len(PALETTE)])
    skin = rgb(SKIN[(n * 7) % len(SKIN)])
    hair = rgb(HAIR[(n * 5 + n // 3) % len(HAIR)])
    c.paint(disc(48, 48, 47), WHITE)
    c.paint(disc(48, 48, 43), bg)
    inner = disc(48, 48, 43)
    # Shoulders, cut by the frame.
    c.paint(intersect(ellipse(48, 8, 30, 20), inner), shade(bg, -0.3))
    # Head and hair: styles by number.
    style = n % 4
    if style == 1:
        c.paint(disc(48, 56, 24), hair)  # volume behind the head
    c.paint(disc(48, 50, 20), skin)
    if style == 0:
        c.paint(cut(disc(48, 54, 22), rounded(20, 20, 76, 60, 4)), hair)
    elif style == 2:
        c.paint(polygon([(28, 58), (36, 74), (48, 70), (60, 76), (68, 58), (48, 64)]), hair)
    else:
        c.paint(cut(ellipse(48, 62, 22, 12), rounded(20, 20, 76, 58, 4)), hair)
    # Face.
    c.paint(disc(41, 51, 2.6), INK)
    c.paint(disc(55, 51, 2.6), INK)
    mood = (n // 4) % 3
    if mood == 0:
        c.paint(polyline([(41, 42), (48, 38), (55, 42)], 1.5), INK)
    elif mood == 1:
        c.paint(disc(48, 40, 3.2), shade(rgb("#e03131"), 0.1))
    else:
        c.paint(polyline([(42, 41), (54, 41)], 1.5), INK)
    c.paint(disc(36, 45, 3), (1, 0.5, 0.5, 0.35))
    c.paint(disc(60, 45, 3), (1, 0.5, 0.5, 0.35))
    c.save(path)


def key_icon(path, on):
    s = 64
    c = Picture(s, s)
    body = rgb("#ffcc33") if on else (0.35, 0.35, 0.45, 0.55)
    edge = shade(body, -0.35) if on else (0.2, 0.2, 0.3, 0.55)
    shape = join(ring(20, 40, 12, 8), rounded(28, 36, 58, 44, 3),
                  rounded(44, 26, 50, 40, 2), rounded(52, 28, 58, 40, 2))
    c.paint(lambda x, y: shape(x, y + 2), edge)
    c.paint(shape, body)
    if on:
        c.paint(disc(16, 45, 2.5), (1, 1, 1, 0.8))
    c.save(path)


def coin(path):
    s = 64
    c = Picture(s, s)
    gold = rgb("#ffc928")
    c.paint(disc(32, 30, 28), shade(gold, -0.35))
    c.paint(disc(32, 33, 28), gold)
    c.paint(ring(32, 33, 20, 3), shade(gold, -0.2))
    c.paint(rounded(29, 22, 35, 44, 3), shade(gold, 0.45))
    c.save(path)


def diamond(path):
    s = 64
    c = Picture(s, s)
    blue = rgb("#4dd4ff")
    c.paint(polygon([(32, 4), (60, 40), (50, 54), (14, 54), (4, 40)]), shade(blue, -0.25))
    c.paint(polygon([(32, 8), (56, 40), (48, 51), (16, 51), (8, 40)]), blue)
    c.paint(polygon([(16, 51), (48, 51), (56, 40), (8, 40)]), shade(blue, 0.35))
    c.paint(polygon([(24, 40), (40, 40), (32, 12)]), shade(blue, 0.15))
    c.save(path)


def crown(path):
    w, h = 72, 64
    c = Picture(w, h)
    gold = rgb("#ffcf33")
    pts = [(8, 12), (64, 12), (68, 50), (50, 30), (36, 56), (22, 30), (4, 50)]
    c.paint(lambda x, y: polygon(pts)(x, y + 3), shade(gold, -0.35))
    c.paint(polygon(pts), gold)
    c.paint(rounded(8, 10, 64, 20, 3), shade(gold, -0.15))
    for x, y in ((4, 50), (36, 56), (68, 50)):
        c.paint(disc(x, y, 5), rgb("#ff6b6b"))
    c.save(path)


def tick(path):
    s = 64
    c = Picture(s, s)
    green = rgb("#40c057")
    c.paint(disc(32, 32, 30), shade(green, -0.3))
    c.paint(disc(32, 34, 28), green)
    c.paint(polyline([(18, 34), (28, 24), (46, 44)], 4.5), WHITE)
    c.save(path)


def cross(path):
    s = 64
    c = Picture(s, s)
    red = rgb("#fa5252")
    c.paint(disc(32, 32, 30), shade(red, -0.3))
    c.paint(disc(32, 34, 28), red)
    c.paint(join(stroke(21, 23, 43, 45, 4.5), stroke(21, 45, 43, 23, 4.5)), WHITE)
    c.save(path)


def hand(path):
    w, h = 96, 128
    c = Picture(w, h)
    skin = rgb("#ffe0bd")
    edge = rgb("#d9a066")
    palm = rounded(22, 8, 78, 64, 18)
    finger = rounded(40, 50, 58, 122, 9)
    knuckles = join(rounded(56, 42, 72, 74, 8), rounded(68, 36, 84, 66, 8), rounded(12, 30, 30, 56, 9))
    shape = join(palm, finger, knuckles)
    c.paint(lambda x, y: shape(x, y) - 3, edge)
    c.paint(shape, skin)
    c.paint(rounded(44, 104, 54, 118, 4), (1, 1, 1, 0.7))  # nail
    c.save(path)


def bolt(path, base):
    s = 128
    c = Picture(s, s)
    c.paint(disc(64, 62, 62), shade(base, -0.35))
    c.paint(disc(64, 66, 60), base)
    c.paint(disc(64, 66, 50), shade(base, 0.2))
    c.paint(polygon([(72, 112), (38, 60), (60, 60), (50, 20), (90, 76), (66, 76)]), WHITE)
    c.save(path)


def round_plate(path, color):
    s = 128
    c = Picture(s, s)
    c.paint(disc(64, 64, 63), color)
    c.save(path)


def bar(path, w, h, color, rim=None):
    c = Picture(w, h)
    if rim:
        c.paint(rounded(0, 0, w, h, h / 2), rim)
        c.paint(rounded(3, 3, w - 3, h - 3, h / 2 - 3), color)
    else:
        c.paint(rounded(0, 0, w, h, h / 2), color)
        c.paint(rounded(4, h * 0.55, w - 4, h - 3, h / 4), shade(color, 0.35))
    c.save(path)


def gear(path):
    s = 96
    c = Picture(s, s)
    cx = cy = 48
    parts = []
    for k in range(8):
        a = k * math.pi / 4
        dx, dy = math.cos(a), math.sin(a)
        parts.append(stroke(cx + dx * 22, cy + dy * 22, cx + dx * 38, cy + dy * 38, 7))
    shape = cut(join(disc(cx, cy, 30), *parts), disc(cx, cy, 12))
    c.paint(lambda x, y: shape(x, y + 3), shade(rgb("#5c7cfa"), -0.35))
    c.paint(shape, rgb("#748ffc"))
    c.save(path)


def bag(path):
    s = 96
    c = Picture(s, s)
    pink = rgb("#f06595")
    body = rounded(14, 6, 82, 66, 14)
    c.paint(lambda x, y: body(x, y + 3), shade(pink, -0.35))
    c.paint(body, pink)
    c.paint(ring(48, 68, 16, 6), shade(pink, -0.2))
    c.paint(rounded(22, 40, 74, 58, 8), shade(pink, 0.3))
    c.save(path)


def note(path):
    s = 96
    c = Picture(s, s)
    col = rgb("#20c997")
    shape = join(disc(30, 26, 13), disc(66, 34, 13), rounded(38, 26, 46, 82, 3),
                  rounded(74, 34, 82, 88, 3), polygon([(38, 82), (82, 90), (82, 74), (38, 66)]))
    c.paint(shape, col)
    c.save(path)


def speaker(path):
    s = 96
    c = Picture(s, s)
    col = rgb("#fab005")
    shape = join(polygon([(14, 36), (30, 36), (52, 16), (52, 80), (30, 60), (14, 60)]),
                  cut(ring(52, 48, 18, 6), rounded(0, 0, 56, 96, 0)),
                  cut(ring(52, 48, 32, 6), rounded(0, 0, 56, 96, 0)))
    c.paint(shape, col)
    c.save(path)


def slash(path):
    s = 96
    c = Picture(s, s)
    c.paint(stroke(16, 16, 80, 80, 8), WHITE)
    c.paint(stroke(16, 16, 80, 80, 5), rgb("#fa5252"))
    c.save(path)


def arrow(path):
    w, h = 96, 96
    c = Picture(w, h)
    col = rgb("#ffd43b")
    shape = polygon([(48, 8), (88, 50), (62, 50), (62, 88), (34, 88), (34, 50), (8, 50)])
    c.paint(lambda x, y: shape(x, y) - 4, WHITE)
    c.paint(shape, col)
    c.save(path)


def side_arrow(path, left):
    s = 96
    c = Picture(s, s)
    col = rgb("#ffd43b")
    pts = [(8, 48), (50, 88), (50, 62), (88, 62), (88, 34), (50, 34), (50, 8)]
    if not left:
        pts = [(s - x, y) for x, y in pts]
    shape = polygon(pts)
    c.paint(lambda x, y: shape(x, y) - 4, WHITE)
    c.paint(shape, col)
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
    bolt(os.path.join(out, "btn_speedup.png"), rgb("#ff922b"))
    round_plate(os.path.join(out, "cd_mask.png"), (0.1, 0.1, 0.2, 0.55))
    round_plate(os.path.join(out, "frame_round.png"), WHITE)
    button(out, "btn_green", rgb("#51cf66"))
    button(out, "btn_yellow", rgb("#fcc419"))
    button(out, "btn_blue", rgb("#339af0"))
    button(out, "btn_red", rgb("#ff6b6b"))
    button(out, "btn_purple", rgb("#9775fa"))
    panel(out, "panel", 96, 96, rgb("#fff9ec"), rgb("#ffb84d"))
    panel(out, "label_bg", 96, 64, (0.1, 0.1, 0.2, 0.55), (1, 1, 1, 0.8), radius=24, rim=5)
    bar(os.path.join(out, "bar_bg.png"), 256, 32, (0.12, 0.1, 0.25, 0.7), (1, 1, 1, 0.9))
    bar(os.path.join(out, "bar_fill.png"), 256, 32, rgb("#ffa94d"))
    bar(os.path.join(out, "bar_fill_green.png"), 256, 32, rgb("#51cf66"))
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
