"""The runners' looks: for each body kind the parts of its body, face and
accessory, each fixed to a ragdoll bone in the bone's own space (the runner
faces +z). The race's ragdolls (levels/make_race_content.py) wear these parts
on their bones, so they tumble with them; the shop's display bodies
(make_meta_panels.py) stand the same parts in the rest pose; the shop's
pictures are renders of the display bodies (tools/render_skin_icons). One
list, so picture, model and runner cannot drift apart.

A part is (slot, name, bone, mesh, position, scale, rotation). The slot picks
the material: "body" takes the skin's colour, "eye" and "pupil" the face's,
"accessory" the kind's accessory colour.
"""

# Where each bone sits in its parent's space at rest (the root for "hips").
BONES = {
    "hips": (None, (0, 0.95, 0)),
    "spine": ("hips", (0, 0.28, 0)),
    "head": ("spine", (0, 0.55, 0)),
    "arm_l": ("spine", (-0.38, 0.36, 0)), "arm_r": ("spine", (0.38, 0.36, 0)),
    "forearm_l": ("arm_l", (0, -0.4, 0)), "forearm_r": ("arm_r", (0, -0.4, 0)),
    "thigh_l": ("hips", (-0.13, -0.1, 0)), "thigh_r": ("hips", (0.13, -0.1, 0)),
    "shin_l": ("thigh_l", (0, -0.42, 0)), "shin_r": ("thigh_r", (0, -0.42, 0)),
}

BODY_DEFAULT = "#ffd166"  # the body of a skin without a colour
EYE, PUPIL = "#ffffff", "#3b3355"
ACCESSORY = {"Runner_Classic": "#ff6b6b", "Runner_Cap": "#f1f3f5", "Runner_Spike": "#f4f1de",
             "Runner_Crown": "#ffc83d", "Runner_Ears": "#ff8fab", "Runner_Horns": "#ffe8a3",
             "Runner_Backpack": "#3d5a80"}


def bone_path(name):
    """The bone's path below the runner's root: hips/spine/head."""
    parent, _ = BONES[name]
    return name if parent is None else bone_path(parent) + "/" + name


def rest_position(name):
    parent, (x, y, z) = BONES[name]
    if parent is None:
        return (x, y, z)
    px, py, pz = rest_position(parent)
    return (px + x, py + y, pz + z)


def _body():
    # A round figure: a belly and a chest that run into each other, a big head, short thick limbs.
    parts = [
        ("body", "Body", "hips", "capsule", (0, 0.02, 0), (0.62, 0.24, 0.5), (0, 0, 0)),
        ("body", "Body", "spine", "capsule", (0, 0.16, 0), (0.64, 0.32, 0.5), (0, 0, 0)),
        ("body", "Head", "head", "sphere", (0, 0.16, 0), (0.66, 0.66, 0.66), (0, 0, 0)),
    ]
    for s in ("l", "r"):
        parts += [
            ("body", "Limb", "arm_" + s, "capsule", (0, -0.18, 0), (0.2, 0.22, 0.2), (0, 0, 0)),
            ("body", "Limb", "forearm_" + s, "capsule", (0, -0.15, 0), (0.18, 0.2, 0.18), (0, 0, 0)),
            ("body", "Limb", "thigh_" + s, "capsule", (0, -0.2, 0), (0.25, 0.23, 0.25), (0, 0, 0)),
            ("body", "Limb", "shin_" + s, "capsule", (0, -0.17, 0), (0.23, 0.21, 0.23), (0, 0, 0)),
        ]
    for x in (-0.12, 0.12):
        parts += [("eye", "Eye", "head", "sphere", (x, 0.2, 0.29), (0.16, 0.18, 0.08), (0, 0, 0)),
                  ("pupil", "Pupil", "head", "sphere", (x * 1.05, 0.19, 0.33), (0.08, 0.09, 0.04), (0, 0, 0))]
    return parts


def _accessory(kind):
    def a(name, mesh, pos, scale, rot=(0, 0, 0)):
        return ("accessory", name, "head", mesh, pos, scale, rot)
    if kind == "Runner_Cap":
        return [a("Cap", "sphere", (0, 0.36, 0), (0.68, 0.36, 0.68)), a("Brim", "cylinder", (0, 0.33, 0.27), (0.46, 0.03, 0.4))]
    if kind == "Runner_Spike":
        return [a("Spike", "cube", (x, 0.5, 0), (0.15, 0.15, 0.15), (45, 0, 45)) for x in (-0.16, 0, 0.16)]
    if kind == "Runner_Ears":  # round ears in the body's colour, pink inside
        return [p for x, tilt in ((-0.22, 20), (0.22, -20)) for p in (
            ("body", "Ear", "head", "sphere", (x, 0.42, 0), (0.17, 0.22, 0.09), (0, 0, tilt)),
            a("Inner", "sphere", (x, 0.42, 0.035), (0.1, 0.15, 0.04), (0, 0, tilt)))]
    if kind == "Runner_Horns":
        return [a("Horn", "capsule", (x, 0.5, 0.02), (0.12, 0.2, 0.12), (0, 0, tilt)) for x, tilt in ((-0.18, 28), (0.18, -28))]
    if kind == "Runner_Backpack":  # on the chest's back, its straps over the front
        def pack(name, pos, scale):
            return ("accessory", name, "spine", "cube", pos, scale, (0, 0, 0))
        return [pack("Pack", (0, 0.2, -0.3), (0.44, 0.48, 0.2)), pack("Pocket", (0, 0.1, -0.41), (0.3, 0.18, 0.06)),
                pack("Strap", (-0.16, 0.2, 0.24), (0.07, 0.44, 0.04)), pack("Strap", (0.16, 0.2, 0.24), (0.07, 0.44, 0.04))]
    if kind == "Runner_Crown":
        return [a("Crown", "cylinder", (0, 0.48, 0), (0.4, 0.07, 0.4))] + [
            a("Crown", "cube", (x, 0.58, z), (0.1, 0.13, 0.1), (0, 45, 0))
            for x, z in ((-0.15, 0), (0.15, 0), (0, -0.15), (0, 0.15))]
    return [a("Band", "cylinder", (0, 0.33, 0), (0.63, 0.05, 0.63))]  # Runner_Classic: a headband


def parts(kind):
    """Every part of the kind's look, body first."""
    return _body() + _accessory(kind)
