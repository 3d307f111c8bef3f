#!/usr/bin/env python3
"""Writes the templates of the between-races panels and the skin display bodies:

    assets/Prefabs/Scene/ShopPanel.template.json         one item and one model per skin row
    assets/Prefabs/Scene/SkinPanel.template.json
    assets/Prefabs/Scene/TreasureBoxPanel.template.json  nine boxes, three keys
    assets/Prefabs/Scene/ExitPanel.template.json
    assets/Prefabs/Skin/<body kind>.template.json        the four runner bodies, meshes only

The shop follows Config/RoleInfo.json: run this again after adding a skin row
(the meta tests fail until the shop has an item and a model per row). The
templates are data: edit them by hand if you like; the output is stable.
Layout units are canvas units of the 1080 x 1920 reference screen.

    python3 tools/make_meta_panels.py [assets-folder]
"""

import json
import os
import sys

import skin_looks
from ui_template import image, node, rect, ref

WHITE = "#ffffff"
INK = "#3b3355"
DIM = "#140f26c8"
# Over another panel (the shop opens over the start panel, the boxes and the
# skin unlock over the result): solid, so the panel below does not read through.
DIM_OVER_PANEL = "#140f26ff"
CURRENCY_ICON = {0: "icon_diamond", 1: "icon_gold", 2: "icon_crown"}  # by PriceType
FLAGS = {"IsSelect": False, "IsShow": False}


def text(value, size=44, align="middleCenter", color=WHITE):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "wrap": False}


def label(name, value, size=44, anchor=(0.5, 0.5), pos=(0, 0), box=(400, 70), align="middleCenter", color=WHITE):
    return node(name, [rect(anchor, box, pos), text(value, size, align, color)])


def picture(name, sprite, anchor=(0.5, 0.5), pos=(0, 0), box=(100, 100), active=True, raycast=False):
    return node(name, [rect(anchor, box, pos), image(sprite, raycast=raycast)], active=active)


def burst(name, sprite, box, pos=(0, 0), active=True):
    """A light burst drawn by its own outline mesh: the transparent half of its square is not drawn."""
    c = image(sprite + "_rays", raycast=False)
    c["type"] = "SpriteMeshImage"
    return node(name, [rect((0.5, 0.5), box, pos), c], active=active)


def button(name, sprite, caption, anchor, pos, box=(460, 150), caption_size=52, extra=(), active=True):
    kids = [label("Text", caption, caption_size, box=box)] if caption else []
    kids += list(extra)
    return node(name, [rect(anchor, box, pos), image(sprite), {"type": "Button"}], kids, active=active)


def panel_root(name, kind, fields, children, dim=DIM):
    comp = {"type": kind}
    comp.update(fields)
    comps = [rect(stretch=True), {"type": "PanelGroup", "alpha": 0, "blocksRaycasts": False}, comp]
    # The dim backdrop catches every touch, so nothing under an open overlay reacts.
    return node(name, comps, [node("Dim", [rect(stretch=True), image(color=dim, raycast=True)])] + list(children))


def balance(name, icon, anchor, pos):
    return node(name, [rect(anchor, (280, 90), pos), image("label_bg", raycast=False)], [
        picture("Icon", icon, (0, 0.5), (10, 0), (84, 84)),
        label("Value", "0", 46, (0.5, 0.5), (30, 0), (200, 70)),
    ])


def model(name, position, scale):
    return node(name, [{"type": "StateFlags", "flags": dict(FLAGS)}, {"type": "SkinModel"}], position=position,
                scale=[scale, scale, scale])


# ------------------------------------------------------------------ the shop

COLUMNS = 3
PITCH_X, PITCH_Y = 320, 330
ITEM = (300, 310)
VIEW = (1000, 1600)


def shop_item(k, row, x, y):
    path = "Grid/Content/Item_%d/" % k
    return node("Item_%d" % k, [
        rect((0.5, 1), ITEM, (x, y)),
        image("shop_card"),
        {"type": "Button"},
        {"type": "ShopItem", "count": ref(path + "Count"), "icon": ref(path + "Icon"), "select": ref(path + "Select"),
         "bg": ref(path + "Bg"), "paid": ref(path + "Paid")},
    ], [
        # The first item's locked background is set here; the others get theirs by number when the shop starts.
        node("Bg", [rect(size=ITEM), image("img_01_frame@3x" if k == 0 else "shop_card", raycast=False)]),
        picture("Icon", row["IconName"], pos=(0, 30), box=(190, 190)),
        node("Count", [rect((0.5, 0), (200, 64), (20, 44)), text(str(row["Price"]), 46, color=INK)], [
            picture("Currency", CURRENCY_ICON.get(row["PriceType"], "icon_gold"), (0, 0.5), (-34, 0), (60, 60)),
        ]),
        picture("Select", "shop_select", box=ITEM, active=False),
        # What an instalment paid floats up from above the price that is left.
        node("Paid", [rect((0.5, 0), (260, 64), (0, 110)), text("", 50, color="#ff6b6b")], active=False),
    ])


def shop_panel(rows):
    lines = (len(rows) + COLUMNS - 1) // COLUMNS
    content_h = lines * PITCH_Y + 20
    items, models = [], []
    for k, row in enumerate(rows):
        col, line = k % COLUMNS, k // COLUMNS
        x = (col - (COLUMNS - 1) / 2) * PITCH_X
        y = -(20 + ITEM[1] / 2 + line * PITCH_Y)
        items.append(shop_item(k, row, x, y))
        # Feet above the price label, head near the card's top; origin = the content's top centre.
        models.append(model("Model_%d" % k, [x, y - 85, -40], 90))
    p = ""  # references run from the template's root, the panel
    fields = {"gold": ref(p + "Gold/Value"), "crown": ref(p + "Crown/Value"), "diamond": ref(p + "Diamond/Value"),
              "close": ref(p + "Close"), "roleGo": ref(p + "Grid/Content/Models")}
    # From below the balances to near the bottom (VIEW at the reference height), so a
    # taller screen shows more rows.
    grid = node("Grid", [
        rect(amin=(0.5, 0), amax=(0.5, 1), pivot=(0.5, 1), size=(VIEW[0], VIEW[1] - 1920), pos=(0, -300)),
        image(color="#ffffff00", raycast=True),  # drags on the gaps between items scroll too
        {"type": "RectClip"},
        {"type": "ScrollView", "content": ref(p + "Grid/Content"), "horizontal": False, "vertical": True,
         "movementType": "clamped", "inertia": True},
    ], [
        node("Content", [rect((0.5, 1), (VIEW[0], content_h), (0, 0), pivot=(0.5, 1))],
             items + [node("Models", children=models, active=False)]),
    ])
    return panel_root("ShopPanel", "ShopPanel", fields, [
        label("Title", "皮肤商店", 72, (0.5, 1), (0, -90), (600, 100), color="#ffd43b"),
        balance("Gold", "icon_gold", (0.5, 1), (-330, -210)),
        balance("Diamond", "icon_diamond", (0.5, 1), (0, -210)),
        balance("Crown", "icon_crown", (0.5, 1), (330, -210)),
        button("Close", "cross", None, (1, 1), (-90, -90), (110, 110)),
        grid,
    ], dim=DIM_OVER_PANEL)


# -------------------------------------------------------------- skin unlock


def skin_panel():
    p = ""
    fields = {"unlock": ref(p + "Unlock"), "close": ref(p + "Close"), "rolePos": ref(p + "RolePos")}
    return panel_root("SkinPanel", "SkinPanel", fields, [
        burst("Light", "skin_light", pos=(0, 120), box=(900, 900)),
        label("Title", "解锁新皮肤", 80, (0.5, 0.5), (0, 640), (800, 120), color="#ffd43b"),
        label("Hint", "观看视频即可获得", 44, (0.5, 0.5), (0, 520), (800, 70)),
        # The offered model is placed here at scale 1.5: 150 canvas units per model unit in all,
        # a body of 345 units standing in the light.
        node("RolePos", position=[0, -60, -60], scale=[100, 100, 100]),
        button("Unlock", "btn_green", "免费解锁", (0.5, 0.5), (0, -430), (520, 160), 56,
               [picture("Video", "icon_video", (0, 0.5), (70, 0), (72, 72))]),
        button("Close", "btn_blue", "不了，谢谢", (0.5, 0.5), (0, -630), (400, 120), 44),
    ], dim=DIM_OVER_PANEL)


# ------------------------------------------------------------ treasure boxes

BOX_PITCH = 300


def box_item(k, x, y):
    p = "Items/Item_%d/" % k
    fields = {"gold": ref(p + "Award/Amount/Gold"), "icon": ref(p + "Award/Amount/Icon"),
              "box": ref("Boxes/Box_%d" % k), "bg": ref(p + "Award/Bg"), "award": ref(p + "Award"),
              "effect": ref(p + "Effect"), "rolePos": ref(p + "RolePos")}
    comp = {"type": "TreasureBoxItem"}
    comp.update(fields)
    return node("Item_%d" % k, [rect(size=(260, 260), pos=(x, y)), comp], [
        burst("Effect", "skin_light", box=(340, 340), active=False),
        node("Award", [rect(size=(260, 260))], [
            burst("Bg", "box_glow", box=(240, 240)),
            node("Amount", [rect(size=(240, 120), pos=(0, -40))], [
                picture("Icon", "icon_diamond", pos=(0, 70), box=(110, 110)),
                label("Gold", "0", 56, pos=(0, -20), box=(220, 80), color="#ffffff"),
            ]),
        ]),
        # The award's model stands one model unit above this point: a body of
        # 2.3 units is 207 canvas units high, feet near the box's foot.
        node("RolePos", position=[0, -180, -60], scale=[90, 90, 90]),
    ])


def treasure_box_panel():
    cells = [((k % 3 - 1) * BOX_PITCH, (1 - k // 3) * BOX_PITCH) for k in range(9)]
    p = ""
    keys = [node("Slot_%d" % k, [rect(size=(110, 110), pos=((k - 1) * 130, 0)), image("key_empty", raycast=False)],
                 [picture("Key", "key", box=(110, 110))]) for k in range(3)]
    fields = {"gold": ref(p + "Balance/Value"), "ad": ref(p + "Ad"), "next": ref(p + "Next"),
              "key": [ref(p + "Keys/Slot_%d/Key" % k) for k in range(3)],
              "treasureItemList": [ref(p + "Items/Item_%d" % k) for k in range(9)], "role": ref(p + "Role")}
    return panel_root("TreasureBoxPanel", "TreasureBoxPanel", fields, [
        label("Title", "开启宝箱", 80, (0.5, 1), (0, -150), (700, 120), color="#ffd43b"),
        balance("Balance", "icon_diamond", (0.5, 1), (0, -280)),
        node("Keys", [rect((0.5, 1), (400, 120), (0, -420))], keys),
        # Items and boxes share the panel's centre as origin: the boxes gather at (0, 0)
        # and the gems start from an item's own position.
        node("Items", [rect(size=(0, 0))], [box_item(k, x, y) for k, (x, y) in enumerate(cells)]),
        node("Boxes", [rect(size=(0, 0))], [
            node("Box_%d" % k, [rect(size=(230, 207), pos=(x, y)), image("box_closed"), {"type": "Button"}])
            for k, (x, y) in enumerate(cells)]),
        button("Ad", "btn_purple", "再来3把钥匙", (0.5, 0), (0, 330), (560, 160), 50,
               [picture("Video", "icon_video", (0, 0.5), (60, 0), (72, 72))], active=False),
        button("Next", "btn_green", "继续", (0.5, 0), (0, 140), (400, 130), 56, active=False),
        node("Role"),
    ], dim=DIM_OVER_PANEL)


# ---------------------------------------------------------------- exit


def exit_panel():
    p = "Sheet/"
    fields = {"yes": ref(p + "Yes"), "no": ref(p + "No"), "close": ref(p + "Close")}
    sheet = node("Sheet", [rect(size=(880, 640)), image("panel")], [
        label("Title", "退出游戏", 68, (0.5, 1), (0, -90), (600, 100), color=INK),
        label("Message", "确定要退出游戏吗？", 48, (0.5, 0.5), (0, 40), (760, 80), color=INK),
        button("Yes", "btn_red", "退出", (0.5, 0), (-200, 120), (340, 130)),
        button("No", "btn_green", "继续游戏", (0.5, 0), (200, 120), (340, 130)),
        button("Close", "cross", None, (1, 1), (-30, -30), (100, 100)),
    ])
    return panel_root("ExitPanel", "ExitPanel", fields, [sheet])


# ---------------------------------------------------------- display bodies


def part(name, mesh, position, scale, color=None, rotation=None):
    comp = {"type": "MeshRenderer", "mesh": mesh}
    if color:
        comp["color"] = color
    n = {"name": name, "position": position, "scale": scale, "components": [comp]}
    if rotation:
        n["rotation"] = rotation
    return n


def body(kind):
    """The runner of the kind in its rest pose, meshes only: the parts its
    ragdoll wears (skin_looks.py), about 2.2 units tall, feet at the origin,
    turned to face the viewer (-Z)."""
    colours = {"body": skin_looks.BODY_DEFAULT, "eye": skin_looks.EYE, "pupil": skin_looks.PUPIL,
               "accessory": skin_looks.ACCESSORY[kind]}
    parts = []
    for slot, name, bone, mesh, pos, scale, rot in skin_looks.parts(kind):
        bx, by, bz = skin_looks.rest_position(bone)
        at = [round(bx + pos[0], 4), round(by + pos[1], 4), round(bz + pos[2], 4)]
        parts.append(part(name, mesh, at, list(scale), colours[slot], list(rot) if any(rot) else None))
    n = node(kind, children=parts)
    n["rotation"] = [0, 180, 0]
    return n


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    with open(os.path.join(assets, "Config", "RoleInfo.json"), encoding="utf-8") as f:
        rows = json.load(f)
    scene = os.path.join(assets, "Prefabs", "Scene")
    write(os.path.join(scene, "ShopPanel.template.json"), shop_panel(rows))
    write(os.path.join(scene, "SkinPanel.template.json"), skin_panel())
    write(os.path.join(scene, "TreasureBoxPanel.template.json"), treasure_box_panel())
    write(os.path.join(scene, "ExitPanel.template.json"), exit_panel())
    for kind in sorted({row["PrefabName"] for row in rows if row.get("PrefabName")}):
        write(os.path.join(assets, "Prefabs", "Skin", kind + ".template.json"), body(kind))


if __name__ == "__main__":
    main()
