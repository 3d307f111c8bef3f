#!/usr/bin/env python3
"""Writes the UI root template assets/Prefabs/Scene/UIRoot.template.json.

The template is data: edit it by hand if you like, or change this script and
run it again (the output is stable). Layout units are canvas units of a
1080 x 1920 reference screen, fitted inside the real screen (the short side
decides; extra room goes to the edges the elements are anchored to).

    python3 tools/make_ui_root.py [assets-folder]
"""

import json
import os
import sys

import ui_template
from ui_template import image, node, ref

WHITE = "#ffffff"
INK = "#3b3355"
# Backdrops are plain, even colours over the whole screen: the result's is solid
# (the race behind it would show through in bands); the guide's leaves the track in sight.
DIM_RESULT = "#140f26ff"
DIM_GUIDE = "#140f26b4"


def rect(*args, **kwargs):
    # Every element of the race UI is placed on its anchors.
    return ui_template.rect(*args, on_anchors=True, **kwargs)


def text(value, size=40, align="middleCenter", color=WHITE, fit=False):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "wrap": False}
    if fit:
        t["fit"] = True  # a player's name: shrinks, then ends in an ellipsis, to stay in its box
    return t


def label(name, value, size=40, anchor=(0.5, 0.5), pos=(0, 0), box=(400, 60), align="middleCenter", color=WHITE,
          active=True, fit=False):
    return node(name, [rect(anchor=list(anchor), size=list(box), pos=list(pos)), text(value, size, align, color, fit)],
                active=active)


def outlined(n, width=3, color="#140f26d9"):
    # Text over the 3D scene: a dark rim keeps it readable on every level colour.
    for c in n["components"]:
        if c["type"] == "Text":
            c["outline"] = width
            c["outlineColor"] = color
    return n


def button(name, sprite, caption, anchor, pos, box=(360, 135), caption_size=48, component="Button", extra=()):
    kids = [label("Text", caption, caption_size, box=box)] if caption else []
    kids += list(extra)
    return node(name, [rect(anchor=list(anchor), size=list(box), pos=list(pos)), image(sprite), {"type": component}],
                kids)


def panel_object(name, kind, shown, fields=None, children=()):
    comps = [rect(stretch=True), {"type": "PanelGroup", "alpha": 1 if shown else 0, "blocksRaycasts": shown}]
    comp = {"type": kind}
    if fields:
        comp.update(fields)
    comps.append(comp)
    return node(name, comps, children)


# ------------------------------------------------------------------ start panel


def start_panel():
    p = "StartPanel/"
    set_panel = node("SetPanel", [rect(anchor=[1, 1], pivot=[1, 1], size=[300, 330], pos=[-40, -250]),
                                  image("panel.png", raycast=True)], [
        node("Music", [rect(anchor=[0.5, 1], size=[120, 120], pos=[0, -90]), image("icon_music.png"),
                       {"type": "Toggle", "isOn": True}],
             [node("Off", [rect(stretch=True), image("icon_off.png", raycast=False)], active=False)]),
        node("Effect", [rect(anchor=[0.5, 1], size=[120, 120], pos=[0, -240]), image("icon_sound.png"),
                        {"type": "Toggle", "isOn": True}],
             [node("Off", [rect(stretch=True), image("icon_off.png", raycast=False)], active=False)]),
    ], active=False)
    speed_toggle = node("SpeedUpToggle", [rect(anchor=[0.5, 0], size=[420, 90], pos=[0, 640]),
                                          image("label_bg.png"), {"type": "Toggle", "graphic": ref(p + "SpeedUpToggle/Box/Check"), "isOn": False}], [
        node("Box", [rect(anchor=[0, 0.5], size=[70, 70], pos=[55, 0]), image("frame_round.png", raycast=False)], [
            node("Check", [rect(stretch=True), image("tick.png", raycast=False)]),
        ]),
        label("Text", "加速开局", 40, anchor=(0, 0.5), pos=(240, 0), box=(300, 60)),
    ])
    fields = {
        "set": ref(p + "Set"), "shop": ref(p + "Shop"), "input": ref(p + "Name"), "nameLimit": ref(p + "Name/Limit"),
        "level": ref(p + "Level"),
        "hint": ref(p + "Hint"), "left": ref(p + "Left"), "right": ref(p + "Right"), "hand": ref(p + "Hand"),
        "musicEffect": ref(p + "SetPanel/Effect"), "music": ref(p + "SetPanel/Music"),
        "speedUp": ref(p + "SpeedUpToggle"), "speedUpBtn": ref(p + "SpeedUpButton"),
        "musicEffectImage": ref(p + "SetPanel/Effect/Off"), "musicImage": ref(p + "SetPanel/Music/Off"),
        "setPanel": ref(p + "SetPanel"),
    }
    return panel_object("StartPanel", "StartPanel", True, fields, [
        node("Level", [rect(anchor=[0.5, 1], size=[600, 110], pos=[0, -200]), text("第 1 关", 80, color="#ffd43b")]),
        node("Name", [rect(anchor=[0.5, 1], size=[480, 96], pos=[0, -330]), image("label_bg.png"),
                      {"type": "TextInput", "textComponent": ref(p + "Name/Text"), "characterLimit": 12}], [
            label("Text", "", 44, box=(440, 80), fit=True),
            # The limit stays in sight: typed characters of the twelve allowed.
            outlined(label("Limit", "0/12", 30, anchor=(1, 0.5), pos=(70, 0), box=(120, 50))),
        ]),
        button("Set", "icon_settings.png", None, anchor=(1, 1), pos=(-110, -120), box=(130, 130)),
        button("Shop", "icon_shop.png", None, anchor=(0, 1), pos=(110, -120), box=(130, 130)),
        set_panel,
        node("Left", [rect(anchor=[0.5, 0], size=[96, 96], pos=[-330, 330]), image("arrow_left.png", raycast=False)]),
        node("Right", [rect(anchor=[0.5, 0], size=[96, 96], pos=[330, 330]), image("arrow_right.png", raycast=False)]),
        node("Hand", [rect(anchor=[0.5, 0], size=[144, 192], pos=[150, 310]), image("hand.png", raycast=False)]),
        node("Hint", [rect(anchor=[0.5, 0], size=[800, 80], pos=[0, 500]), text("点击屏幕开始", 52, color=INK)]),
        speed_toggle,
        button("SpeedUpButton", "btn_yellow.png", "视频加速", anchor=(0.5, 0), pos=(0, 130), box=(420, 140)),
    ])


# ---------------------------------------------------------------------- HUD


# The live ranking: five slim rows in view at the bottom left, under the
# runner and clear of the track ahead (the list scrolls to the player's row).
RANK_ROW = (330, 50)
RANK_GAP = 6
RANK_SHOWN = 5


def rank_rows():
    rows = []
    w, h = RANK_ROW
    for i in range(10):
        rows.append(node("Row_%d" % i, [rect(size=[w, h]), {"type": "RandkingItem", "bg": ref(
            "GamePanel/Ranking/View/Content/Row_%d/Bg" % i)}], [
            node("Bg", [rect(anchor=[0.5, 0.5], size=[w, h], pos=[0, 0]),
                        image("ranking/rank_%02d.png" % (i + 1), raycast=False)], [
                label("Name", "", 26, anchor=(0, 0.5), pos=(175, 0), box=(270, 44), align="middleLeft", fit=True),
            ]),
        ]))
    return rows


def float_labels():
    labels = []
    for i in range(10):
        base = "GamePanel/Labels/Label_%d/" % i
        # Pivot at the bottom: the label stands on the point above the runner's head.
        labels.append(node("Label_%d" % i, [rect(size=[260, 150], pivot=[0.5, 0]), {"type": "RankingItem",
                                                                                    "name": ref(base + "Name"),
                                                                      "ranking": ref(base + "Place"),
                                                                      "head": ref(base + "Frame/Head")}], [
            node("Frame", [rect(anchor=[0.5, 0.5], size=[84, 84], pos=[0, 70]), image("frame_round.png", raycast=False)], [
                node("Head", [rect(anchor=[0.5, 0.5], size=[76, 76]), image(None, raycast=False)]),
            ]),
            node("Back", [rect(anchor=[0.5, 0.5], size=[250, 96], pos=[0, -10]), image("label_bg.png", raycast=False)]),
            label("Name", "", 32, pos=(0, 8), box=(240, 44), fit=True),
            label("Place", "", 28, pos=(0, -30), box=(240, 40), color="#ffd43b"),
        ]))
    return labels


def game_panel():
    g = "GamePanel/"
    balances = []
    for k, (icon, field) in enumerate((("icon_gold.png", "Gold"), ("icon_diamond.png", "Diamond"),
                                       ("icon_crown.png", "Crown"))):
        balances.append(node(field, [rect(anchor=[0, 1], pivot=[0, 1], size=[250, 90], pos=[30 + k * 270, -40]),
                                     image("label_bg.png", raycast=False)], [
            node("Icon", [rect(anchor=[0, 0.5], size=[72, 72], pos=[45, 0]), image(icon, raycast=False)]),
            label("Value", "0", 44, anchor=(0, 0.5), pos=(160, 0), box=(150, 70)),
        ]))
    keys = []
    for k in range(3):
        keys.append(node("Slot_%d" % k, [rect(anchor=[1, 1], size=[80, 80], pos=[-260 + k * 90, -170]),
                                        image("key_empty.png", raycast=False)], [
            node("Key", [rect(stretch=True), image("key.png", raycast=False)], active=False),
        ]))
    # No graphic of its own: touches on the list go to the track, the list scrolls by code only.
    # Wide enough that the top three rows, which stick out to the left by up
    # to 120, stay on the screen; tall enough for five rows.
    view_h = 10 + RANK_SHOWN * (RANK_ROW[1] + RANK_GAP)
    view = node("View", [rect(anchor=[0, 0], pivot=[0, 0], size=[620, view_h], pos=[0, 150]), {"type": "RectClip"},
                         {"type": "ScrollView", "content": ref(g + "Ranking/View/Content"), "horizontal": False,
                          "vertical": True, "movementType": "clamped", "inertia": False},
                         {"type": "ShopScrollRect"}], [
        node("Content", [rect(amin=[0, 1], amax=[1, 1], pivot=[0.5, 1], size=[0, 20 + 10 * RANK_ROW[1] + 9 * RANK_GAP]),
                         {"type": "VerticalStack", "spacing": RANK_GAP, "paddingTop": 10, "paddingBottom": 10}],
             rank_rows()),
    ])
    guide = node("Guide", [rect(stretch=True), image(color=DIM_GUIDE, raycast=True)], [
        node("Arrow", [rect(anchor=[1, 0], size=[140, 140], pos=[-190, 520]), image("guide_arrow.png", raycast=False)]),
        # The first diamond of a first race opens this: say where the energy comes from.
        label("Energy", "收集钻石积攒能量", 56, anchor=(0.5, 0.5), pos=(0, 300), box=(900, 90)),
        label("Text", "按住加速按钮冲刺！", 56, anchor=(0.5, 0.5), pos=(0, 200), box=(900, 90)),
        button("CloseGuide", "btn_green.png", "知道了", anchor=(0.5, 0.5), pos=(0, -20), box=(380, 140)),
    ], active=False)
    fields = {
        "reset": ref(g + "Reset"), "gold": ref(g + "Gold/Value"), "diamond": ref(g + "Diamond/Value"),
        "crown": ref(g + "Crown/Value"), "instruction": ref(g + "Instruction"),
        "speedUpBar": ref(g + "Energy/Fill"), "cd": ref(g + "SpeedUp/Cooldown"), "speedUp": ref(g + "SpeedUp"),
        "rect": ref(g + "Ranking/View"), "key": [ref(g + "Keys/Slot_%d/Key" % k) for k in range(3)],
        "guide": ref(g + "Guide"), "ranking": ref(g + "Ranking"), "closeGuide": ref(g + "Guide/CloseGuide"),
    }
    return panel_object("GamePanel", "GamePanel", False, fields, [
        node("Labels", [rect(stretch=True)], float_labels()),
        *balances,
        node("Keys", [rect(stretch=True)], keys),
        button("Reset", "btn_red.png", "重来", anchor=(1, 1), pos=(-130, -75), box=(200, 90), caption_size=40),
        node("Ranking", [rect(stretch=True)], [view]),
        # The list's title, just above it on the left.
        node("Instruction", [rect(anchor=[0, 0], pivot=[0, 0], size=[200, 44], pos=[150, 150 + view_h]),
                             text("实时排名", 30, align="middleLeft", color="#ffd43b")]),
        # Below the boost button: the dim blocks the track, the button stays pressable and stands out.
        guide,
        node("Energy", [rect(anchor=[1, 0], size=[300, 40], pos=[-190, 110]), image("bar_bg.png", raycast=False)], [
            node("Fill", [rect(stretch=True), image("bar_fill.png", raycast=False,
                                                    fillMethod="horizontal", fillOrigin="left", fillAmount=0)]),
        ]),
        node("SpeedUp", [rect(anchor=[1, 0], size=[240, 240], pos=[-190, 280]), image("btn_speedup.png"),
                         {"type": "SpeedUpBtn"}], [
            node("Cooldown", [rect(stretch=True), image("cd_mask.png", raycast=False,
                                                        fillMethod="radial", fillOrigin="top", fillAmount=0)]),
        ]),
    ])


# --------------------------------------------------------------- result panel


def over_panel():
    o = "OverPanel/"
    win = node("Win", [rect(stretch=True)], [
        label("Title", "胜利！", 110, anchor=(0.5, 1), pos=(0, -200), box=(800, 150), color="#ffd43b"),
        node("Crown", [rect(anchor=[0.5, 1], size=[216, 192], pos=[0, -360]), image("icon_crown.png", raycast=False)],
             active=False),
        label("Rank", "第 1 名", 80, anchor=(0.5, 1), pos=(0, -520), box=(700, 110)),
        label("Level", "第 1 关", 52, anchor=(0.5, 1), pos=(0, -620), box=(700, 80)),
        node("Unlock", [rect(anchor=[0.5, 0.5], size=[640, 56], pos=[0, 230]), image("bar_bg.png", raycast=False)], [
            node("Fill", [rect(stretch=True), image("bar_fill_green.png", raycast=False,
                                                    fillMethod="horizontal", fillOrigin="left", fillAmount=0)]),
            label("Percent", "0%", 40, box=(300, 56)),
        ]),
    ], active=False)
    lose = node("Lose", [rect(stretch=True)], [
        label("Title", "失败", 110, anchor=(0.5, 1), pos=(0, -200), box=(800, 150), color="#ff8787"),
        button("Revive", "btn_green.png", "看视频复活", anchor=(0.5, 0.5), pos=(0, 250), box=(480, 150)),
        button("Close2", "btn_blue.png", "重新开始", anchor=(0.5, 0), pos=(0, 380), box=(360, 120), caption_size=44),
    ], active=False)
    fields = {
        "close": ref(o + "Close"), "close2": ref(o + "Lose/Close2"), "revive": ref(o + "Lose/Revive"),
        "level": ref(o + "Win/Level"), "rank": ref(o + "Win/Rank"), "win": ref(o + "Win"), "lose": ref(o + "Lose"),
        "crown": ref(o + "Win/Crown"), "get3": ref(o + "Get3"), "diamond": ref(o + "Reward/Value"),
        "progress": ref(o + "Win/Unlock/Fill"), "progressText": ref(o + "Win/Unlock/Percent"),
    }
    return panel_object("OverPanel", "OverPanel", False, fields, [
        node("Dim", [rect(stretch=True), image(color=DIM_RESULT, raycast=True)]),
        win,
        lose,
        node("Reward", [rect(anchor=[0.5, 0.5], size=[320, 110], pos=[0, 110]), image("label_bg.png", raycast=False)], [
            node("Icon", [rect(anchor=[0, 0.5], size=[80, 80], pos=[70, 0]), image("icon_diamond.png", raycast=False)]),
            label("Value", "40", 56, anchor=(0, 0.5), pos=(200, 0), box=(160, 90)),
        ]),
        button("Get3", "btn_purple.png", "三倍领取", anchor=(0.5, 0.5), pos=(0, -30), box=(440, 140)),
        button("Close", "btn_yellow.png", "继续", anchor=(0.5, 0), pos=(0, 200), box=(400, 140)),
    ])


# ----------------------------------------------------------------- task panel


def task_row(group, i, with_bar):
    base = "TaskPanel/%s/Panel/Row_%d/" % (group, i)
    comp = {"type": "TaskItem", "des": ref(base + "Des")}
    kids = [label("Des", "", 36, anchor=(0, 0.5), pos=(250, 12 if with_bar else 0), box=(440, 50), align="middleLeft",
                  color=INK)]
    if with_bar:
        comp.update({"slider": ref(base + "Bar"), "tick": ref(base + "Tick"), "error": ref(base + "Error"),
                     "progress": ref(base + "Progress")})
        kids += [
            node("Bar", [rect(anchor=[0, 0.5], size=[330, 22], pos=[195, -26]), image("bar_bg.png", raycast=False),
                         {"type": "Slider", "interactable": False, "fillRect": ref(base + "Bar/Area/Fill")}], [
                node("Area", [rect(stretch=True)], [
                    node("Fill", [rect(stretch=True), image("bar_fill_green.png", raycast=False)]),
                ]),
            ]),
            label("Progress", "0/0", 30, anchor=(1, 0.5), pos=(-140, -26), box=(130, 40), color=INK),
            node("Tick", [rect(anchor=[1, 0.5], size=[56, 56], pos=[-45, 0]), image("tick.png", raycast=False)],
                 active=False),
            node("Error", [rect(anchor=[1, 0.5], size=[56, 56], pos=[-45, 0]), image("cross.png", raycast=False)],
                 active=False),
        ]
    kids.append(node("Marker", [rect(anchor=[0, 0.5], size=[20, 20], pos=[20, 0]),
                                image("frame_round.png", raycast=False, color="#ffa94d")]))
    return node("Row_%d" % i, [rect(anchor=[0.5, 1], size=[560, 90], pos=[0, -110 - i * 100]), comp], kids)


def task_group(name, title, anchor, pos, with_bar, extra=(), height=470, scale=1.0):
    rows = [task_row(name, i, with_bar) for i in range(3)]
    panel = node("Panel", [rect(anchor=list(anchor), size=[600, height], pos=list(pos)), image("panel.png", raycast=False)], [
        label("Title", title, 44, anchor=(0.5, 1), pos=(0, -50), box=(500, 60), color=INK),
        *rows,
        *extra,
    ])
    if scale != 1.0:
        panel["scale"] = [scale, scale, 1]
    return node(name, [rect(stretch=True)], [panel], active=False)


def task_panel():
    t = "TaskPanel/"
    start = task_group("Start", "关卡任务", (0.5, 0.5), (0, 120), False, [
        button("StartLevel", "btn_green.png", "开始", anchor=(0.5, 0), pos=(0, 75), box=(360, 130)),
    ], height=520)
    # Small, in the top-left corner: the player's floating label passes above the runner's head, mid-screen.
    game = task_group("Game", "任务", (0, 1), (236, -290), True, height=380, scale=0.72)
    over = task_group("Over", "关卡任务", (0.5, 0.5), (0, -330), True, [
        node("Win", [rect(anchor=[1, 1], size=[96, 96], pos=[-40, -40]), image("tick.png", raycast=False)], active=False),
        node("Lose", [rect(anchor=[1, 1], size=[96, 96], pos=[-40, -40]), image("cross.png", raycast=False)],
             active=False),
    ], height=380)
    fields = {
        "start": ref(t + "Start"), "game": ref(t + "Game"), "over": ref(t + "Over"),
        "win": ref(t + "Over/Panel/Win"), "lose": ref(t + "Over/Panel/Lose"),
        "startLevel": ref(t + "Start/Panel/StartLevel"),
        "startTaskItemList": [ref(t + "Start/Panel/Row_%d" % i) for i in range(3)],
        "gameTaskItemList": [ref(t + "Game/Panel/Row_%d" % i) for i in range(3)],
        "overTaskItemList": [ref(t + "Over/Panel/Row_%d" % i) for i in range(3)],
    }
    # Always shown as a panel; its three groups come and go.
    return panel_object("TaskPanel", "TaskPanel", True, fields, [start, game, over])


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    root = node("UIRoot", [
        {"type": "Canvas", "scaleMode": "scaleWithScreenSize", "referenceResolution": [1080, 1920],
         "screenMatch": "expand"},
        {"type": "UIManager", "startPanel": ref("StartPanel"), "gamePanel": ref("GamePanel"),
         "overPanel": ref("OverPanel"), "taskPanel": ref("TaskPanel"), "shopPanel": ref("ShopPanel"),
         "skinPanel": ref("SkinPanel"), "treasureBoxPanel": ref("TreasureBoxPanel"), "exitPanel": ref("ExitPanel")},
    ], [
        # Drawn in this order. The task cards lie above the result's backdrop and below the
        # HUD, so the first-play guide's backdrop (in the HUD, under the boost button it
        # points at) covers the race's card; the HUD is closed while the result shows.
        # The overlays (shop, unlock, boxes, exit) lie above everything.
        start_panel(),
        over_panel(),
        task_panel(),
        game_panel(),
        {"name": "ShopPanel", "template": "Prefabs/Scene/ShopPanel"},
        {"name": "SkinPanel", "template": "Prefabs/Scene/SkinPanel"},
        {"name": "TreasureBoxPanel", "template": "Prefabs/Scene/TreasureBoxPanel"},
        {"name": "ExitPanel", "template": "Prefabs/Scene/ExitPanel"},
    ])
    path = os.path.join(assets, "Prefabs", "Scene", "UIRoot.template.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(root, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
