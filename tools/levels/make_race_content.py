#!/usr/bin/env python3
"""Writes the race's small content: materials, the track pieces the levels
place (pad, spring, diamond, finish line), the finish ball, coin, key and
crown, the pooled effects, the UI gem and the runner ragdolls.

Everything is plain template or material JSON under assets/; run this again
after changing a number here. The levels themselves come from make_levels.py.
"""

import colorsys
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import skin_looks  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# The level colours, in level order (level 1 uses the first).
LEVEL_COLOURS = ["#488aa3", "#fd5058", "#f1bf9e", "#e3aa4f", "#5eb88f", "#f9d0f1", "#8a2f2f",
                 "#e5edfd", "#e09e2b", "#a0b82c", "#91badb", "#c4dcd4", "#fd6979", "#ffffff"]


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(pretty(data) + "\n")


def pretty(data, indent=0):
    """JSON with short objects on one line."""
    flat = json.dumps(data, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent * 2 <= 110 or not isinstance(data, (dict, list)):
        return flat
    pad = "  " * (indent + 1)
    if isinstance(data, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), pretty(v, indent + 1)) for k, v in data.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    items = [pad + pretty(v, indent + 1) for v in data]
    return "[\n" + ",\n".join(items) + "\n" + "  " * indent + "]"


def rgb(hexcol):
    h = hexcol.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def hexof(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in c)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, light=None, sat=None):
    h, l, s = colorsys.rgb_to_hls(*c)
    if light is not None:
        l = light
    if sat is not None:
        s = sat
    return colorsys.hls_to_rgb(h, l, s)


WHITE = (1.0, 1.0, 1.0)


# ---- materials ----------------------------------------------------------------

def materials():
    for i, col in enumerate(LEVEL_COLOURS):
        c = rgb(col)
        name = "%02d_%s" % (i, col.lstrip("#"))
        # Tiles: a soft version of the level colour, so pads in the full colour stand out.
        floor = mix(c, WHITE, 0.55) if col != "#ffffff" else (0.80, 0.84, 0.90)
        write("Materials/Floor/%s.material.json" % name, {"shader": "Lit", "color": hexof(floor),
                                                          "floats": {"_Glossiness": 0.2}})
        top = shade(c, light=0.62, sat=0.55) if col != "#ffffff" else (0.62, 0.74, 0.90)
        write("Materials/bg/%s.material.json" % name, {
            "shader": "Sky", "color": hexof(top),
            "colors": {"_TopColor": hexof(top), "_HorizonColor": hexof(mix(top, WHITE, 0.7)),
                       "_BottomColor": hexof(mix(top, WHITE, 0.35))}})
        # The finish arch: the level colour, deepened so it reads against the sky.
        arch = shade(c, light=0.42, sat=0.75) if col != "#ffffff" else (0.25, 0.30, 0.40)
        write("Materials/Terminus/%s.material.json" % name, {"shader": "Lit", "color": hexof(arch)})
    track = {
        "pad": "#ffd23f", "spring_base": "#4a4e69", "spring_coil": "#c9ced6", "spring_plate": "#ff6b35",
        "diamond": "#5ee7ff", "key": "#ffc93c", "coin": "#ffcf33", "crown": "#ffd700", "crown_gem": "#e63946",
        "ball": "#ffffff", "finish_floor": "#f4f4f8", "finish_floor_dark": "#2b2d42", "pit": "#3d405b",
        "post": "#edf2f4",
    }
    for name, col in track.items():
        write("Materials/Track/%s.material.json" % name, {"shader": "Lit", "color": col})
    for name, col in {"spark": "#ffffff", "glow": "#fff3b0"}.items():
        write("Materials/Effect/%s.material.json" % name, {"shader": "Particles", "color": col})


def renderer(mesh, material, color=None):
    c = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if color:
        c["color"] = color
    return c


# ---- track pieces ---------------------------------------------------------------

def track_pieces():
    # Speed-up pad: lies on the tile's top face. Its trigger is a box over the
    # arrow; firing stretches the pad up, the restore flattens it away.
    write("Prefabs/Track/SpeedUp.template.json", {
        "name": "SpeedUp",
        "components": [{"type": "SpeedUp"}, {"type": "BoxShape", "trigger": True, "center": [0, 0.8, 0], "size": [2.4, 1.6, 2.2]}],
        "children": [
            {"name": "arrow", "position": [0, 0.05, 0], "scale": [2.2, 0.1, 2.0],
             "components": [renderer("cube", "Materials/Track/pad")]},
            {"name": "chevron_a", "position": [-0.45, 0.12, 0.2], "rotation": [0, 45, 0], "scale": [0.25, 0.06, 1.1],
             "components": [renderer("cube", "Materials/Track/post")]},
            {"name": "chevron_b", "position": [0.45, 0.12, 0.2], "rotation": [0, -45, 0], "scale": [0.25, 0.06, 1.1],
             "components": [renderer("cube", "Materials/Track/post")]},
        ]})
    # Spring: the object sits 0.8 above the tile. At rest the coil is half
    # height and the plate 0.1 above the tile; fired, the coil doubles and
    # the plate rises to 0.8.
    write("Prefabs/Track/Spring.template.json", {
        "name": "Spring",
        "components": [{"type": "Spring", "springGo": {"ref": "spring"}, "panelGo": {"ref": "panel"}},
                       {"type": "BoxShape", "trigger": True, "center": [0, 0.2, 0], "size": [2.2, 1.6, 2.2]}],
        "children": [
            {"name": "base", "position": [0, -0.76, 0], "scale": [2.2, 0.08, 2.2],
             "components": [renderer("cube", "Materials/Track/spring_base")]},
            {"name": "spring", "position": [0, -1.4, 0], "scale": [1, 0.5, 1], "children": [
                {"name": "coil", "position": [0, 0.7, 0], "scale": [1.0, 0.7, 1.0],
                 "components": [renderer("cylinder", "Materials/Track/spring_coil")]}]},
            {"name": "panel", "position": [0, -0.7, 0], "children": [
                {"name": "plate", "position": [0, 0.06, 0], "scale": [1.9, 0.12, 1.9],
                 "components": [renderer("cube", "Materials/Track/spring_plate")]}]},
        ]})
    # Diamond: its first child spins; the trigger takes the runner's chest.
    write("Prefabs/Track/Diamond.template.json", {
        "name": "Diamond",
        "components": [{"type": "Diamond"}, {"type": "SphereShape", "trigger": True, "radius": 0.75}],
        "children": [{"name": "gem", "children": [
            {"name": "shape", "rotation": [45, 0, 45], "scale": [0.42, 0.42, 0.42],
             "components": [renderer("cube", "Materials/Track/diamond")]}]}]})
    finish_line()


def finish_line():
    """The finish line, placed by each level on its floor's top face, facing
    along the last tile. The floor ends where the ball sheet begins: the
    sheet hangs at chest height over a shallow trough walled in at the sides
    and the back. A runner on the floor runs into the hanging balls; once
    they have fallen they fill the trough, and every later runner has to
    cross them. The trough is not track (no "Cube" layer), so a runner that
    comes down onto the balls from the air is still in the air when it
    touches them."""
    floor = {"name": "floor", "layer": "Cube",
             "components": [{"type": "BoxShape", "center": [0, -0.5, -0.5], "size": [10, 1, 5]}],
             "children": [
                 {"name": "mesh", "position": [0, -0.5, -0.5], "scale": [10, 1, 5],
                  "components": [renderer("cube", "Materials/Track/finish_floor")]},
                 {"name": "line", "position": [0, 0.01, 1.6], "scale": [10, 0.02, 0.6],
                  "components": [renderer("cube", "Materials/Track/finish_floor_dark")]}]}
    trough = {"name": "trough", "position": [0, -0.5, 4.3],
              "components": [{"type": "BoxShape", "center": [0, -0.5, 0], "size": [9.5, 1, 4.6]}],
              "children": [{"name": "mesh", "position": [0, -0.5, 0], "scale": [9.5, 1, 4.6],
                            "components": [renderer("cube", "Materials/Track/pit")]}]}

    def wall(name, pos, size):
        return {"name": name, "position": pos, "components": [{"type": "BoxShape", "size": size}],
                "children": [{"name": "mesh", "scale": size, "components": [renderer("cube", "Materials/Track/pit")]}]}

    walls = [wall("wall_left", [-5.0, 0.5, 1.8], [0.5, 4.0, 10.1]),
             wall("wall_right", [5.0, 0.5, 1.8], [0.5, 4.0, 10.1]),
             wall("wall_back", [0, 0.5, 6.85], [10.5, 4.0, 0.5])]
    arch = {"name": "arch", "position": [0, 0, 1.8], "children": [
        {"name": "post_left", "position": [-5.0, 3.0, 0], "scale": [0.5, 6.0, 0.5], "components": [renderer("cube", "Materials/Track/post")]},
        {"name": "post_right", "position": [5.0, 3.0, 0], "scale": [0.5, 6.0, 0.5], "components": [renderer("cube", "Materials/Track/post")]},
        {"name": "banner", "position": [0, 5.6, 0], "scale": [10.5, 0.9, 0.35],
         "components": [renderer("cube", "Materials/Terminus/00_488aa3")]}]}
    # Ball centres at local height 2.25 above the grid parents: 1.3 above the floor.
    grids = [{"name": "qiu_0", "position": [-2.25, -0.95, 4.25]}, {"name": "qiu_1", "position": [2.25, -0.95, 4.25]}]
    effect = {"name": "effect", "active": False, "position": [0, 3.5, 4.2], "components": [
        {"type": "ParticleSystem", "burst": 80, "rate": 25, "startSpeed": 7, "startSize": 0.25, "lifetime": 2.0,
         "coneAngle": 55, "gravity": 1.2, "startColor": "#ffd23f", "material": "Materials/Effect/spark"}],
        "children": [{"name": "streamers", "components": [
            {"type": "ParticleSystem", "burst": 50, "rate": 15, "startSpeed": 6, "startSize": 0.3, "lifetime": 2.2,
             "coneAngle": 65, "gravity": 1.0, "startColor": "#ff5d8f", "material": "Materials/Effect/spark"}]}]}
    camera = {"name": "cameraPos", "position": [0, 6.5, -9.0], "rotation": [26, 0, 0]}
    write("Prefabs/Track/Terminus.template.json", {
        "name": "Terminus",
        "components": [{"type": "Terminus", "qiuParent": [{"ref": "qiu_0"}, {"ref": "qiu_1"}], "cameraPos": {"ref": "cameraPos"},
                        "effect": {"ref": "effect"}, "mesh": {"ref": "arch/banner"}}],
        "children": [floor, trough] + walls + [arch] + grids + [effect, camera]})


# ---- small pieces ----------------------------------------------------------------

def small_pieces():
    # A finish ball, instantiated at scale 0.5: radius 0.24, just short of touching its neighbours.
    write("Prefabs/qiu01.template.json", {
        "name": "qiu01",
        "components": [{"type": "TerminuBall"}, {"type": "PhysicsBody", "mass": 0.4, "kinematic": True, "drag": 0.3},
                       {"type": "SphereShape", "radius": 0.48, "friction": 0.4, "bounciness": 0.35},
                       renderer("sphere", "Materials/Track/ball")]})
    write("Prefabs/jinbi.template.json", {
        "name": "jinbi", "components": [{"type": "Jinbi"}],
        "children": [{"name": "coin", "rotation": [90, 0, 0], "scale": [0.55, 0.05, 0.55],
                      "components": [renderer("cylinder", "Materials/Track/coin")]}]})
    write("Prefabs/key.template.json", {
        "name": "key",
        "components": [{"type": "Key"}, {"type": "SphereShape", "trigger": True, "radius": 1.0}],
        "children": [
            {"name": "ring", "position": [0, 0.35, 0], "rotation": [90, 0, 0], "scale": [0.55, 0.08, 0.55],
             "components": [renderer("cylinder", "Materials/Track/key")]},
            {"name": "shaft", "position": [0, -0.15, 0], "scale": [0.12, 0.75, 0.12],
             "components": [renderer("cube", "Materials/Track/key")]},
            {"name": "bit_a", "position": [0.14, -0.42, 0], "scale": [0.2, 0.1, 0.1], "components": [renderer("cube", "Materials/Track/key")]},
            {"name": "bit_b", "position": [0.12, -0.25, 0], "scale": [0.16, 0.08, 0.1], "components": [renderer("cube", "Materials/Track/key")]},
        ]})
    spikes = []
    for k in range(5):
        import math
        a = 2 * math.pi * k / 5
        spikes.append({"name": "spike_%d" % k, "position": [round(0.24 * math.sin(a), 3), 0.2, round(0.24 * math.cos(a), 3)],
                       "rotation": [45, round(math.degrees(a), 1), 0], "scale": [0.12, 0.12, 0.12],
                       "components": [renderer("cube", "Materials/Track/crown")]})
    write("Prefabs/Huangguan.template.json", {
        "name": "Huangguan", "components": [{"type": "Huangguan"}],
        "children": [{"name": "band", "scale": [0.55, 0.09, 0.55], "components": [renderer("cylinder", "Materials/Track/crown")]},
                     {"name": "gem", "position": [0, 0.04, 0.27], "scale": [0.1, 0.1, 0.05], "components": [renderer("cube", "Materials/Track/crown_gem")]}]
        + spikes})
    # The flying diamond icon of the UI, authored small: the animation scales it by 500.
    write("Prefabs/UI/baoshi.template.json", {
        "name": "baoshi",
        "components": [{"type": "RectLayout", "size": [0.12, 0.12]},
                       {"type": "Image", "sprite": "Textures/UI/icon_diamond", "raycastTarget": False}]})


# ---- effects ---------------------------------------------------------------------

def ps(color, burst=0, rate=0, speed=3.0, size=0.25, life=0.6, cone=35, gravity=0.0, loop=False, duration=0.5):
    return {"type": "ParticleSystem", "startColor": color, "burst": burst, "rate": rate, "startSpeed": speed,
            "startSize": size, "lifetime": life, "coneAngle": cone, "gravity": gravity, "loop": loop,
            "duration": duration, "material": "Materials/Effect/spark"}


def effects():
    # One-shot bursts hand themselves back to the pool.
    write("Prefabs/Effect/effect_baoshi.template.json", {
        "name": "effect_baoshi", "components": [ps("#7df9ff", burst=24, speed=4, life=0.5, cone=80), {"type": "DestroyMe", "time": 1.0}],
        "children": [{"name": "glint", "components": [ps("#ffffff", burst=8, speed=1.5, size=0.5, life=0.35, cone=90)]}]})
    write("Prefabs/Effect/effect_jiasu_huang.template.json", {
        "name": "effect_jiasu_huang", "components": [ps("#ffd23f", burst=30, speed=6, size=0.3, life=0.45, cone=25),
                                                    {"type": "DestroyMe", "time": 1.0}]})
    write("Prefabs/Effect/effect_jinbi.template.json", {
        "name": "effect_jinbi", "components": [ps("#ffcf33", burst=16, speed=3, size=0.22, life=0.5, cone=70, gravity=2),
                                              {"type": "DestroyMe", "time": 0.8}]})
    write("Prefabs/Effect/effect_pengzhuang.template.json", {
        "name": "effect_pengzhuang", "components": [ps("#ffffff", burst=14, speed=5, size=0.35, life=0.3, cone=90),
                                                   {"type": "DestroyMe", "time": 0.6}]})
    write("Prefabs/Effect/effect_yaoshishan.template.json", {
        "name": "effect_yaoshishan", "components": [ps("#fff3b0", burst=20, speed=80, size=12, life=0.4, cone=90),
                                                   {"type": "DestroyMe", "time": 0.8}]})
    # The boost trail stays on the runner until the boost ends; the runner
    # tints its second particle system with the body colour.
    write("Prefabs/Effect/effect_tuoyin.template.json", {
        "name": "effect_tuoyin", "components": [ps("#ffffff", rate=40, speed=0.5, size=0.18, life=0.35, cone=15, loop=True, duration=1)],
        "children": [{"name": "trail", "components": [ps("#ffffff", rate=60, speed=0.2, size=0.6, life=0.5, cone=5, loop=True, duration=1)]}]})


# ---- runners -------------------------------------------------------------------

def capsule(r, h, center):
    return {"type": "CapsuleShape", "radius": r, "height": h, "center": center, "friction": 0.3}


def bone(name, pos, mass, shape, joint, children=(), extra=None):
    comps = [{"type": "PhysicsBody", "mass": mass, "drag": 0.4, "angularDrag": 2.0}, shape]
    if joint:
        comps.append(joint)
    if extra:
        comps[0].update(extra)
    node = {"name": name, "tag": "Role", "position": pos, "components": comps}
    if children:
        node["children"] = list(children)
    return node


def cone(parent, axis, swing1, swing2, twist):
    return {"type": "ConeTwistJoint", "connectedBody": {"ref": parent}, "axis": axis,
            "swingLimit1": swing1, "swingLimit2": swing2, "twistLimit": twist}


def hinge(parent, lo, hi):
    return {"type": "HingeJoint", "connectedBody": {"ref": parent}, "axis": [1, 0, 0], "useLimits": True,
            "lowerLimit": lo, "upperLimit": hi}


# Bone masses. The hips carry the runner; the rest is light enough that
# swinging limbs do not drag the driven body off its line in the turns.
HIPS_MASS, SPINE, HEAD, ARM, FOREARM, THIGH, SHIN = 4.0, 0.45, 0.25, 0.1, 0.08, 0.22, 0.15


def runner(name):
    """A ragdoll of eleven bones. The hips carry the main body: its capsule
    reaches the ground, so the driven body stands on the tile while the legs
    and arms swing from it; it does not turn, so the runner stays upright.
    It wears the look of its kind (skin_looks.py): one skin per material."""
    H = "hips"
    S = H + "/spine"
    at = {b: list(skin_looks.BONES[b][1]) for b in skin_looks.BONES}
    arms = []
    legs = []
    for side in ("l", "r"):
        arms.append(bone("arm_" + side, at["arm_" + side], ARM, capsule(0.08, 0.42, [0, -0.18, 0]),
                         cone(S, [0, -1, 0], 70, 70, 30),
                         [bone("forearm_" + side, at["forearm_" + side], FOREARM, capsule(0.07, 0.38, [0, -0.16, 0]),
                               hinge(S + "/arm_" + side, -120, 0))]))
        legs.append(bone("thigh_" + side, at["thigh_" + side], THIGH, capsule(0.1, 0.44, [0, -0.2, 0]),
                         cone(H, [0, -1, 0], 55, 30, 20),
                         [bone("shin_" + side, at["shin_" + side], SHIN, capsule(0.09, 0.4, [0, -0.17, 0]),
                               hinge(H + "/thigh_" + side, 0, 120))]))
    head = bone("head", at["head"], HEAD, {"type": "SphereShape", "radius": 0.21, "center": [0, 0.12, 0], "friction": 0.3},
                cone(S, [0, 1, 0], 25, 25, 20))
    spine = bone("spine", at["spine"], SPINE, capsule(0.22, 0.62, [0, 0.16, 0]), cone(H, [0, 1, 0], 20, 20, 15),
                 [head] + arms)
    # The main body: heavier than the rest together, frozen in rotation.
    hips = bone("hips", at["hips"], HIPS_MASS, capsule(0.27, 1.0, [0, -0.45, 0]), None, [spine] + legs,
                extra={"freezeRotation": True, "continuousCollision": True, "drag": 0.0})
    hips["components"][1]["friction"] = 0.0

    slots = {}
    for slot, _, b, mesh, pos, scale, rot in skin_looks.parts(name):
        slots.setdefault(slot, []).append({"bone": {"ref": skin_looks.bone_path(b)}, "mesh": mesh, "position": list(pos),
                                           "rotation": list(rot), "scale": list(scale)})
    materials = {"body": "Materials/Role/%s" % name, "eye": "Materials/Role/eye", "pupil": "Materials/Role/pupil",
                 "accessory": "Materials/Role/%s_hat" % name}
    skins = [{"name": slot, "components": [{"type": "SkinnedMesh", "material": materials[slot], "parts": ps}]}
             for slot, ps in slots.items()]
    write("Materials/Role/%s.material.json" % name, {"shader": "Lit", "color": skin_looks.BODY_DEFAULT})
    write("Materials/Role/%s_hat.material.json" % name, {"shader": "Lit", "color": skin_looks.ACCESSORY[name]})
    write("Prefabs/Role/%s.template.json" % name, {
        "name": name,
        "components": [{"type": "Player", "hips": {"ref": "hips"}, "colorMesh": {"ref": "body"}}],
        "children": [hips] + skins})


def runners():
    # One template per runner kind in the skin table; the skin's colour tints the body.
    with open(os.path.join(ASSETS, "Config", "RoleInfo.json"), encoding="utf-8") as f:
        names = sorted({row["PrefabName"] for row in json.load(f) if row.get("PrefabName")})
    write("Materials/Role/eye.material.json", {"shader": "Lit", "color": skin_looks.EYE})
    write("Materials/Role/pupil.material.json", {"shader": "Lit", "color": skin_looks.PUPIL})
    for n in names:
        runner(n)


def main():
    materials()
    track_pieces()
    small_pieces()
    effects()
    runners()


if __name__ == "__main__":
    main()
