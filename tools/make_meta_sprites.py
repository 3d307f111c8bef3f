#!/usr/bin/env python3
"""Draws the pictures of the between-races panels (shop, skin unlock,
treasure boxes) as small PNG files under assets/Textures/UI/.

- img_NN_frame@3x: the shop's locked-item backgrounds, one colour per item
  number (01 is the first item's, which the template sets itself);
- shop_card, shop_select: the unlocked card and the selection marker;
- box_closed, box_glow, skin_light, icon_video: the treasure box, the award
  glow, the light behind an offered skin, the advertisement mark;
- box_glow_rays, skin_light_rays: the two light bursts as sprites with their
  own outline mesh (drawn by SpriteMeshImage), which leaves out the transparent
  half of the square.

The skin pictures (icon_role_<ID>) are not drawn here: they are renders of
the skin models by tools/render_skin_icons.cpp.

Flat casual look: rounded shapes, bright colours, one-pixel soft edges, no
noise. Output is deterministic.

    python3 tools/make_meta_sprites.py [assets-folder]
"""

import colorsys
import json
import math
import os
import sys

from sdf_pictures import Picture, cut, disc, grow, join, polygon, rgb, rounded, shade, stroke

WHITE = (1, 1, 1, 1)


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
    p.paint(disc(cx, cy - s * 0.15, s * 0.16), shade(color, -0.45))


def locked_frame(path, n):
    s = 240
    p = Picture(s, s)
    base = item_colour(n)
    p.paint(rounded(4, 2, s - 4, s - 8, 34), shade(base, -0.3))
    p.paint(rounded(4, 8, s - 4, s - 4, 34), base)
    p.paint(rounded(16, 20, s - 16, s - 16, 26), shade(base, 0.28))
    # Soft diagonal stripes give the locked card its pattern.
    band = rounded(16, 20, s - 16, s - 16, 26)
    for k in range(-3, 5):
        o = k * 52
        p.paint(lambda x, y, o=o: max(band(x, y), abs((x - y) - o) - 9), (1, 1, 1, 0.18))
    padlock(p, s - 44, 44, 20, shade(base, -0.45))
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
    p.paint(cut(rounded(6, 6, s - 6, s - 6, 33), rounded(10, 10, s - 10, s - 10, 30)), shade(gold, 0.5))
    p.paint(disc(s - 40, s - 40, 30), shade(rgb("#40c057"), -0.25))
    p.paint(disc(s - 40, s - 38, 27), rgb("#40c057"))
    p.paint(join(stroke(s - 54, s - 40, s - 44, s - 50, 5), stroke(s - 44, s - 50, s - 26, s - 30, 5)), WHITE)
    p.save(path)


# ----------------------------------------------------------- treasure boxes


def box_closed(path):
    w, h = 200, 180
    p = Picture(w, h)
    wood, band, gold = rgb("#c0713a"), rgb("#8a4b22"), rgb("#ffc93c")
    p.paint(rounded(10, 4, w - 10, 110, 18), shade(wood, -0.35))
    p.paint(rounded(10, 10, w - 10, 110, 18), wood)
    p.paint(rounded(6, 96, w - 6, 170, 34), shade(wood, -0.25))
    p.paint(rounded(6, 102, w - 6, 176, 34), shade(wood, 0.12))
    p.paint(rounded(6, 94, w - 6, 110, 6), band)
    for x in (40, w - 40):
        p.paint(rounded(x - 10, 10, x + 10, 176, 6), gold)
    p.paint(rounded(w / 2 - 20, 72, w / 2 + 20, 118, 10), shade(gold, -0.3))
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


def sunburst_outline(path, picture, s, rays, inner):
    """The sunburst's own outline as a sprite mesh: a polygon around the disc and one
    quad per ray, meeting edge to edge (a blended overlap would show as a seam), so
    the transparent gaps and corners, half the square, are not drawn. It holds every
    painted pixel with a margin of 1.5 pixels for the texture filter."""
    margin = 1.5
    period = 2 * math.pi / rays
    # As sunburst paints it: a ray spans this share of its period either side of its middle.
    half = (0.25 + 2.0 / s) * period + margin / (s * inner)
    widest = max(2 * half, period - 2 * half)
    hub = (s * inner + 0.5 + margin) / math.cos(widest / 2)
    tip = (s * 0.49 + 0.5 + margin) / math.cos(half)
    vertices, triangles = [], []

    def vertex(r, a):
        vertices.append((round(r * math.cos(a), 3), round(r * math.sin(a), 3)))
        return len(vertices) - 1

    centre = vertex(0, 0)
    for k in range(rays):
        mid = (k + 0.5) * period
        a, b, c, d = vertex(hub, mid - half), vertex(hub, mid + half), vertex(tip, mid + half), vertex(tip, mid - half)
        triangles += [a, b, c, c, d, a]
        nxt = (k + 1.5) * period - half
        triangles += [centre, a, b, centre, b, vertex(hub, nxt)]
    uvs = [(round(0.5 + x / s, 7), round(0.5 + y / s, 7)) for x, y in vertices]
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"texture": picture, "size": [s, s],
                   "mesh": {"vertices": vertices, "uvs": uvs, "triangles": triangles}}, f, separators=(",", ":"))
        f.write("\n")


def icon_video(path):
    s = 64
    p = Picture(s, s)
    p.paint(rounded(4, 14, 44, 50, 8), WHITE)
    p.paint(polygon([(42, 32), (60, 46), (60, 18)]), WHITE)
    p.paint(polygon([(18, 22), (18, 42), (32, 32)]), rgb("#845ef7"))
    p.save(path)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    ui = os.path.join(assets, "Textures", "UI")
    with open(os.path.join(assets, "Config", "RoleInfo.json"), encoding="utf-8") as f:
        rows = json.load(f)
    for n in range(1, len(rows) + 1):
        locked_frame(os.path.join(ui, "img_%02d_frame@3x.png" % n), n)
    shop_card(os.path.join(ui, "shop_card.png"))
    shop_select(os.path.join(ui, "shop_select.png"))
    box_closed(os.path.join(ui, "box_closed.png"))
    sunburst(os.path.join(ui, "box_glow.png"), 200, rgb("#ffe066"), 12, 0.3)
    sunburst_outline(os.path.join(ui, "box_glow_rays.sprite.json"), "Textures/UI/box_glow", 200, 12, 0.3)
    sunburst(os.path.join(ui, "skin_light.png"), 256, rgb("#fff3bf"), 16, 0.26)
    sunburst_outline(os.path.join(ui, "skin_light_rays.sprite.json"), "Textures/UI/skin_light", 256, 16, 0.26)
    icon_video(os.path.join(ui, "icon_video.png"))


if __name__ == "__main__":
    main()
