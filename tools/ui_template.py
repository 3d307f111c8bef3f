"""Pieces of UI templates (scene-object JSON) shared by the panel generators in tools/."""

UI = "Textures/UI/"


def rect(anchor=None, size=None, pos=None, pivot=None, stretch=False, amin=None, amax=None, on_anchors=False):
    """A RectLayout. With `on_anchors`, an element given no position still gets
    (0, 0): without one it sits on its parent's pivot, not on its anchors."""
    c = {"type": "RectLayout"}
    if stretch:
        c["stretch"] = True
    if anchor is not None:
        c["anchor"] = list(anchor)
    if amin is not None:
        c["anchorMin"] = list(amin)
    if amax is not None:
        c["anchorMax"] = list(amax)
    if pivot is not None:
        c["pivot"] = list(pivot)
    if size is not None:
        c["size"] = list(size)
    if pos is not None:
        c["anchoredPosition"] = list(pos)
    elif on_anchors and not stretch:
        c["anchoredPosition"] = [0, 0]
    return c


def image(sprite=None, color=None, raycast=None, **fill):
    """An Image of a picture under Textures/UI/ (name without ".png"), or a plain colour."""
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = UI + sprite.removesuffix(".png")
    if color:
        c["color"] = color
    if raycast is not None:
        c["raycastTarget"] = raycast
    c.update(fill)
    return c


def node(name, components=(), children=(), active=True, position=None, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if position is not None:
        n["position"] = list(position)
    if scale is not None:
        n["scale"] = list(scale)
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def ref(path):
    return {"ref": path}
