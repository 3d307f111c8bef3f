#!/usr/bin/env python3
"""Builds the 30 race levels: assets/Prefabs/Level/Level_001..030.template.json.

Each level is a chain of tiles running downhill from the start at the origin
to a finish line at its lowest point. A course is assembled from sections:

  start       48 short tiles where the ten runners line up (tiles 0 to 45)
  slope       a winding descent with S-bends
  stairs      steps down
  gaps        holes to jump, each with its drop sized by simulation
  cliff       a long fall onto a landing run: everybody flies
  switchback  legs side by side joined by U-turns; dropping sideways from
              one leg onto the next skips the turn (the human's shortcut)
  fork        a side lane beside the main path, with diamonds
  approach    the last wide run, with a spring for a finish from the air

Difficulty rises with the level number: narrower tiles, wider gaps between
switchback legs, longer holes with less drop to spare, more of everything.
Every layout is checked with a point model of the runners (track_sim.py):
AI runners of every speed must reach the finish without steering, and a
careful human at base speed too. The output is plain template JSON, one
scene object per line, so a person can read and edit it; the level tests
check the rules again on the committed files.

Usage: make_levels.py [--only N] [--check-only] [--report]
"""

import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import track_sim as ts  # noqa: E402
from track_sim import add, mul, fwd, right, up  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Prefabs", "Level")

LEVELS = 30
TILE_H = 1.0          # tile thickness
START_TILES = 48
START_L = 1.5
LAG = 0.25            # turn tiles point a quarter step behind their chord (see tile())
AI_SPEEDS = (12.0, 17.0, 18.0, 19.0, 21.0)
HUMAN_SPEED = 10.0


def r3(v):
    return [round(v[0], 3), round(v[1], 3), round(v[2], 3)]


class Course:
    def __init__(self, level, rng):
        self.level = level
        self.d = (level - 1) / (LEVELS - 1)
        self.rng = rng
        self.p = (0.0, 0.0, -START_L / 2)   # end of the centre line so far, on the top face
        self.yaw = 0.0
        self.main = []
        self.forks = []          # lists of boxes, one list per fork
        self.pads = []           # (position, yaw, pitch)
        self.springs = []
        self.diamonds = []       # positions
        self.gaps = []           # (tile index before the hole, length, drop)
        self.cliffs = []
        self.switchbacks = []    # list of legs, each (first tile, last tile)
        self.last_pitch = 0.0
        self.group = None        # tiles of one U-turn share a group: their inner ends may overlap
        self.groups = 0
        self.turn = 0.0          # signed sum of turn x step length, for drift bookkeeping
        self.max_turn = 0.0

    # ---- primitives -------------------------------------------------------
    def tile(self, length, pitch, dyaw=0.0, w=6.0):
        """One tile from the current end point. In a turn the runner steers by
        a tile's forward axis: runners that look one tile ahead drift inward,
        those that look at their own tile outward; pointing each turn tile
        half a step behind its chord splits the drift evenly.

        Turn tiles lie flat and descend by a small step each: two tilted tiles
        at an angle to each other would meet in a ledge on one side."""
        descend = 0.0
        if dyaw != 0.0 and pitch > 0.0:
            descend = length * math.tan(math.radians(pitch))
            pitch = 0.0
        chord = self.yaw + dyaw / 2
        d = fwd(chord, pitch)
        c = add(self.p, mul(d, length / 2))
        orient = chord - LAG * dyaw
        extra = 0.12 + w * math.tan(math.radians(abs(dyaw))) * 0.5
        # A tile steeper than the one before reaches back above it: sink it
        # by that much so the joint never makes a ledge to trip on.
        steeper = math.sin(math.radians(max(0.0, pitch - self.last_pitch)))
        if steeper > 0:
            c = add(c, (0.0, -(steeper * (extra / 2 + 0.1) + 0.02), 0.0))
        self.last_pitch = pitch
        # The extra length reaches back under the tile before (which is as
        # high or higher), never forward over the next: the ground probe then
        # meets each tile as soon as the runner crosses onto it.
        c = add(c, mul(fwd(orient, pitch), -extra / 2))
        box = ts.Box(c, orient, pitch, w, length + extra, TILE_H)
        box.group = self.group
        self.main.append(box)
        self.p = add(self.p, mul(d, length))
        if descend:
            self.p = (self.p[0], self.p[1] - descend, self.p[2])
        self.yaw += dyaw
        self.turn += math.radians(dyaw) * length
        self.max_turn = max(self.max_turn, abs(self.turn))
        return box

    def straight(self, n, length, pitch, w):
        return [self.tile(length, pitch, 0.0, w) for _ in range(n)]

    def curve(self, angle, length, pitch, w, step=None):
        n = max(1, int(math.ceil(abs(angle) / (step or 12.0))))
        return [self.tile(length, pitch, angle / n, w) for _ in range(n)]

    def drop(self, h):
        self.p = (self.p[0], self.p[1] - h, self.p[2])

    def hole(self, length, h):
        f = fwd(self.yaw)
        self.p = (self.p[0] + f[0] * length, self.p[1] - h, self.p[2] + f[2] * length)

    def top_point(self, box, lane=0.0, along=0.0):
        """A point on a tile's top face: `lane` to its right, `along` forward."""
        return add(box.c, add(mul(box.r, lane), mul(box.f, along)))

    def pad(self, box, lane=0.0):
        self.pads.append((self.top_point(box, lane), box.yaw, box.pitch))

    def spring(self, box, lane=0.0):
        # The spring object stands 0.8 above the tile (its plate rests on the tile).
        self.springs.append((add(self.top_point(box, lane), mul(box.u, 0.8)), box.yaw, box.pitch))

    def diamond_row(self, boxes, lane=0.0, height=1.1):
        for b in boxes:
            self.diamonds.append(add(self.top_point(b, lane), (0.0, height, 0.0)))

    # ---- sections -----------------------------------------------------------
    def width(self):
        return round(6.5 - 1.0 * self.d, 2)

    def start(self):
        w = 7.0
        tiles = self.straight(10, START_L, 3.0, w)
        tiles += self.curve(18, START_L, 3.5, w, step=3.0)
        tiles += self.straight(8, START_L, 4.0, w)
        tiles += self.curve(-18, START_L, 3.5, w, step=3.0)
        while len(self.main) < START_TILES:
            tiles.append(self.tile(START_L, 3.0, 0.0, w))
        self.pad(self.main[8])
        self.diamond_row(self.main[20:26:2], lane=2.0)
        self.diamond_row(self.main[34:40:2], lane=-2.0)

    def slope(self, bends=2):
        w = self.width()
        amp = 20 + 25 * self.d
        side = self.rng.choice((-1, 1))
        pitch = 5 + 5 * self.d
        for i in range(bends):
            a = side * amp * (1 if i % 2 == 0 else -1)
            self.straight(2, 3.0, pitch, w)
            bend = self.curve(a, 2.0, pitch, w + 1.0, step=8.0)
            if i == 0:
                self.diamond_row(bend[1::2], lane=-side * 1.5)
        # Undo the sideways drift of an odd number of bends.
        if bends % 2 == 1:
            self.curve(-side * amp, 2.0, pitch, w + 1.0, step=8.0)
        self.straight(2, 3.0, pitch, w)

    def stairs(self):
        w = self.width()
        steps = 3 + int(round(2 * self.d))
        self.straight(1, 3.0, 2.0, w)
        for i in range(steps):
            self.drop(0.8 + 0.8 * self.d)
            run = self.straight(2, 3.0, 2.0, w)
            if i == 1:
                self.diamond_row(run, lane=1.5)
        self.straight(1, 3.0, 2.0, w)

    def gap_section(self, count):
        w = self.width()
        for i in range(count):
            before = self.straight(3, 3.0, 3.0, w)
            length = round(2.0 + 3.5 * self.d + 0.5 * i, 2)
            h = self.hole_drop(length, w)
            if self.d > 0.3:
                self.pad(before[1])
            self.gaps.append((len(self.main) - 1, length, h))
            self.hole(length, h)
            after = self.straight(3, 3.0, 3.0, w)
            self.diamond_row(after[1:3], lane=0.0)

    def hole_drop(self, length, w):
        """The drop under a hole: enough for every runner to get across, with
        less spare for the human as levels get harder."""
        need = crossing_drop(length, w)
        spare = 1.6 - 0.5 * self.d
        return round(need * spare + 0.3, 2)

    def cliff(self):
        w = self.width() + 1.0
        before = self.straight(3, 3.0, 4.0, w)
        self.spring(before[0], lane=1.8 * self.rng.choice((-1, 1)))
        length = round(4.0 + 3.0 * self.d, 2)
        h = round(18.0 + 10.0 * self.d, 2)
        self.cliffs.append((len(self.main) - 1, length, h))
        self.hole(length, h)
        land = self.straight(9, 3.0, 2.0, w + 1.0)
        self.diamond_row(land[5:8], lane=0.0)
        self.pad(land[8])

    def switchback(self, legs, leg_tiles, exit_tiles=5):
        """Legs side by side, flat, joined by U-turns that each drop the same
        height, so that a leg lies that much below its neighbour everywhere
        and a runner sliding off one leg's edge lands on the next."""
        w = self.width()
        gap = round(1.0 + 4.0 * self.d, 2)
        radius = (w + gap) / 2
        wu = min(w + 1.0, 2 * radius - 1.2)
        drop = 2.5 + 1.2 * self.d
        side = self.rng.choice((-1, 1))
        n_u = max(12, int(math.ceil(math.pi * radius / 0.8)))
        lu = math.pi * radius / n_u
        pitch_u = math.degrees(math.atan(drop / (math.pi * radius)))
        spans = []
        self.straight(4, 3.0, 1.5, w)
        for i in range(legs):
            first = len(self.main)
            leg = self.straight(leg_tiles if i < legs - 1 else exit_tiles, 3.0, 0.0, w)
            spans.append((first, len(self.main) - 1))
            if i == 1:
                self.diamond_row(leg[2:leg_tiles - 2:3], lane=0.0)
            if i == legs - 1:
                # A boost for whoever dropped down the legs.
                self.pad(leg[0])
            if i < legs - 1:
                s = side * (1 if i % 2 == 0 else -1)
                self.groups += 1
                self.group = self.groups
                self.curve(180 * s, lu, pitch_u, wu, step=180.0 / n_u)
                self.group = None
        self.switchbacks.append(spans)

    def fork(self):
        w = self.width()
        wf = round(3.5 - 0.5 * self.d, 2)
        gap = round(0.6 + 0.9 * self.d, 2)
        side = self.rng.choice((-1, 1))
        run = self.straight(8, 3.0, 2.5, w)
        lane = []
        offset = side * (w / 2 + gap + wf / 2)
        for b in run[2:7]:
            c = add(self.top_point(b, offset), (0.0, -0.12, 0.0))
            f = ts.Box(c, b.yaw, b.pitch + 0.2, wf, b.l, TILE_H)
            lane.append(f)
        self.forks.append(lane)
        for b in lane[1:5]:
            self.diamonds.append(add(b.c, (0.0, 1.1, 0.0)))

    def approach(self):
        """The last run: wide and gentle, the key somewhere on it, a spring on
        one side for a finish from the air; then the finish line."""
        w = 8.0
        run = self.straight(22, 1.5, 2.0, w)
        self.spring(run[-6], lane=-2.6)
        self.diamond_row(run[4:10:2], lane=2.2)
        self.pad(run[1], lane=0.0)
        return run


def crossing_drop(length, w):
    """Smallest drop under a hole of `length` that the slowest runners clear."""
    lo, hi = 0.0, 40.0
    for _ in range(18):
        mid = (lo + hi) / 2
        if hole_ok(length, mid, w):
            hi = mid
        else:
            lo = mid
    return hi


def hole_ok(length, h, w):
    c = Course(1, random.Random(0))
    c.straight(6, 3.0, 3.0, w)
    c.hole(length, h)
    c.straight(10, 3.0, 3.0, w)
    end = c.main[-1]
    track = ts.Track(c.main, [], [], end.c[1] - 5, (end.c, end.yaw, w / 2, 1.0, end.c[1] - 3, end.c[1] + 3))
    # The slowest no-input runner (a human who does not steer) and the AI speeds.
    for speed, ai in ((HUMAN_SPEED, True),) + tuple((s, True) for s in AI_SPEEDS):
        r = ts.Runner(track, 2, speed, ai=ai)
        r.run(8.0)
        if r.fell or r.blocked or r.max_id < 8:
            return False
    return True


# ---- the course of one level --------------------------------------------------

def build(level, seed):
    rng = random.Random(seed)
    c = Course(level, rng)
    d = c.d
    c.start()
    c.slope(1)
    middle = ["gaps", "cliff", "stairs", "fork"]
    if level >= 18:
        middle.append("switchback3")
    rng.shuffle(middle)
    # A fork never comes first, and never right after another fork.
    for i in range(len(middle)):
        if middle[i] == "fork" and (i == 0 or middle[i - 1] == "fork"):
            for j in range(1, len(middle)):
                if middle[j] != "fork" and middle[j - 1] != "fork" and (j + 1 >= len(middle) or middle[j + 1] != "fork"):
                    middle[i], middle[j] = middle[j], middle[i]
                    break
    legs = 12 - int(round(d))
    # A switchback early, the sections in between, the last one right before the finish.
    c.switchback(3 if level < 12 else 5, legs)
    for s in middle:
        if s == "stairs":
            c.stairs()
        elif s == "gaps":
            c.gap_section(1 + int(round(2.4 * d)))
        elif s == "cliff":
            c.cliff()
        elif s == "fork":
            c.fork()
        elif s == "switchback3":
            c.switchback(3, legs)
    # Longer legs here on the harder levels: dropping down them is how to win.
    c.switchback(5, legs + int(round(4 * d)))
    c.approach()
    return c


def finish_geometry(c):
    """Finish line placement: its floor one step below the last tile, reaching
    back to the last tile's end."""
    last = c.main[-1]
    yaw = last.yaw
    f = fwd(yaw)
    end = c.p
    # The floor reaches 3 back from the finish line's origin (make_race_content.py).
    top = (end[0] + f[0] * 3.0, end[1] - 1.0, end[2] + f[2] * 3.0)
    return top, yaw


# The finish line template (assets/Prefabs/Track/Terminus) in its own frame:
# the object sits on the middle of the floor's top face.
FLOOR = dict(w=10.0, l=5.0, z=-0.5)
SHEET_Z = 4.25                # grid centre; its front row hangs right where the floor ends
SHEET_Y = 1.3                 # ball centres above the floor (chest height)


def to_track(c):
    top, yaw = finish_geometry(c)
    f = fwd(yaw)
    floor = ts.Box(add(top, mul(f, FLOOR["z"])), yaw, 0.0, FLOOR["w"], FLOOR["l"], TILE_H)
    sheet_c = add(top, mul(f, SHEET_Z))
    sheet = (sheet_c, yaw, 4.5, 2.25, top[1] + SHEET_Y - 0.25, top[1] + SHEET_Y + 0.25)
    forks = [b for lane in c.forks for b in lane]
    pads = [(p, yw) for p, yw, _ in c.pads]
    springs = [(p, yw) for p, yw, _ in c.springs]
    return ts.Track(c.main, forks, [floor], top[1], sheet, pads, springs), top, yaw


# ---- checks -------------------------------------------------------------------

def check(c, verbose=False):
    """Simulated runs; returns (problems, figures)."""
    track, top, yaw = to_track(c)
    problems = []
    figs = {}
    n = len(c.main)
    if n < 46:
        problems.append("main path has %d tiles" % n)
    lowest = min(b.c[1] for b in track.tiles)
    if lowest <= top[1] + 0.5:
        problems.append("a tile lies at or below the finish (%.2f vs %.2f)" % (lowest, top[1]))
    times = {}
    for speed in AI_SPEEDS:
        for start in (5, 25, 45):
            r = ts.Runner(track, start, speed, ai=True).run()
            if not r.finished:
                why = "fell" if r.fell else ("blocked" if r.blocked else "timeout")
                problems.append("AI %.0f from tile %d %s at tile %d (%.1f s)" % (speed, start, why, r.id, r.time))
            elif r.min_margin < 0.15:
                problems.append("AI %.0f from tile %d passes %.2f from an edge" % (speed, start, r.min_margin))
            times[(speed, start)] = r.time
    h = ts.Runner(track, 0, HUMAN_SPEED, ai=False, steer=ts.centring_steer).run()
    if not h.finished:
        problems.append("human %s at tile %d (%.1f s)" % ("fell" if h.fell else "stuck", h.id, h.time))
    figs["human_s"] = h.time
    figs["skilled_s"] = skilled_run(c, track)
    figs["ai_first_s"] = min(times.values()) if times else 0
    figs["ai_slow_s"] = times.get((12.0, 5), 0)
    figs["flights_human"] = h.flights
    figs["tiles"] = n
    figs["forks"] = sum(len(l) for l in c.forks)
    figs["drop"] = -top[1]
    figs["max_drift"] = c.max_turn * 0.5
    # Tiles far apart in the chain must not overlap unless far apart in height.
    tiles = track.tiles
    for i in range(len(tiles)):
        for j in range(i + 4, len(tiles)):
            a, b = tiles[i], tiles[j]
            if a.group is not None and a.group == b.group:
                continue
            if abs(a.c[1] - b.c[1]) > 6.0:
                continue
            if overlap(a, b):
                problems.append("tiles %d and %d overlap" % (i, j))
                break
    figs["shortcuts"] = shortcut_checks(c, track, problems)
    if h.finished and h.finished_in_air:
        problems.append("the plain run ends in the air")
    figs["air_finish"] = air_finish(c, track, problems)
    return problems, figs


def air_finish(c, track, problems):
    """From the start of the approach a human steers into the finish spring's
    lane and, with some steady climb setting, lands on the finish balls in the air."""
    spring_p, spring_yaw, _ = c.springs[-1]
    first = len(c.main) - 22
    best = None
    for upset in (100, 60, 20, -25):
        def steer(r, tr, upset=upset):
            if r.exit_cube or r.jump_time > 0:
                r.upspeed = upset
                r.left = 0.0
                return
            box = tr.tiles[r.id]
            off = box.lateral(r.pos) - box.lateral(spring_p)
            r.left = max(-50.0, min(50.0, -off * 6.0))
        r = ts.Runner(track, first, HUMAN_SPEED, ai=False, steer=steer).run(20.0)
        if r.finished and r.finished_in_air:
            best = upset
            break
    # Informational: the point model lands a little short of the real runner
    # here, so the finish from the air is checked under the real physics
    # (tests/track/playability_test.cpp).
    return best


def overlap(a, b, shrink=0.05):
    """Separating-axis test of the running lanes of two tiles: the middle 60 %
    of their width (inner corners of turn tiles may overlap harmlessly)."""
    pa, pb = footprint2(a, shrink), footprint2(b, shrink)
    for poly in (pa, pb):
        for k in range(4):
            x0, z0 = poly[k]
            x1, z1 = poly[(k + 1) % 4]
            nx, nz = z1 - z0, x0 - x1
            amin = min(nx * x + nz * z for x, z in pa); amax = max(nx * x + nz * z for x, z in pa)
            bmin = min(nx * x + nz * z for x, z in pb); bmax = max(nx * x + nz * z for x, z in pb)
            if amax < bmin or bmax < amin:
                return False
    return True


def footprint2(b, shrink):
    pts = []
    for sa, sb in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        p = add(b.c, add(mul(b.f, sa * (b.l / 2 - shrink)), mul(b.r, sb * (b.w * 0.3))))
        pts.append((p[0], p[2]))
    return pts


def switchback_legs(c):
    legs = {}
    for spans in c.switchbacks:
        for k in range(len(spans) - 1):
            legs[spans[k]] = spans[k + 1]
    return legs


def skilled_run(c, track):
    """A human who drops down every switchback leg: the best plain time."""
    r = ts.Runner(track, 0, HUMAN_SPEED, ai=False, steer=ts.switchback_steer(switchback_legs(c))).run()
    return r.time if r.finished else -1.0


def shortcut_checks(c, track, problems):
    """Along each switchback leg, wherever the next leg lies straight across, a
    human dragging hard toward it must land on it."""
    gained = []
    for (first, last), (nf, nl) in switchback_legs(c).items():
        # The first tile of the leg with the next leg beside it.
        start = None
        for i in range(first + 2, last):
            probe = ts.Runner(track, i, HUMAN_SPEED, ai=False)
            if ts.beside(probe, track, track.tiles[nf + 2:nl - 1]) is not None:
                start = i
                break
        if start is None:
            problems.append("switchback leg %d-%d has no next leg beside it" % (first, last))
            continue
        one = {(first, last): (nf, nl)}
        r = ts.Runner(track, start, HUMAN_SPEED, ai=False, steer=ts.switchback_steer(one))
        landed = {"id": None}

        def watch(run, nf=nf, nl=nl, landed=landed):
            if landed["id"] is None and nf <= run.id <= nl:
                landed["id"] = run.id

        r.run(1.5, on_frame=watch)
        if landed["id"] is None:
            problems.append("switchback drop from tile %d does not reach the next leg" % start)
        else:
            gained.append(landed["id"] - start)
    return gained


# ---- writing ----------------------------------------------------------------

def tile_node(name, b):
    return {
        "name": name, "layer": "Cube", "position": r3(b.c), "rotation": [round(b.pitch, 3), round(b.yaw % 360, 3), 0],
        "components": [
            {"type": "Cube"},
            {"type": "BoxShape", "center": [0, -TILE_H / 2, 0], "size": [round(b.w, 3), TILE_H, round(b.l, 3)]},
        ],
        "children": [
            {"name": "mesh", "position": [0, -TILE_H / 2, 0], "scale": [round(b.w, 3), TILE_H, round(b.l, 3)],
             "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "Materials/Floor/00_488aa3"}]}
        ],
    }


def placed(template, name, pos, yaw=0.0, pitch=0.0):
    return {"template": template, "name": name, "position": r3(pos), "rotation": [round(pitch, 3), round(yaw % 360, 3), 0]}


def level_json(c):
    top, yaw = finish_geometry(c)
    path = {"name": "path", "children": [tile_node("Cube_%03d" % i, b) for i, b in enumerate(c.main)]}
    children = [path]
    for k, lane in enumerate(c.forks):
        children.append({"name": "fork_%d" % k, "children": [tile_node("Fork_%d_%d" % (k, i), b) for i, b in enumerate(lane)]})
    children.append({"name": "pads", "children": [placed("Prefabs/Track/SpeedUp", "SpeedUp_%02d" % i, p, yw, pt)
                                                  for i, (p, yw, pt) in enumerate(c.pads)]})
    children.append({"name": "springs", "children": [placed("Prefabs/Track/Spring", "Spring_%02d" % i, p, yw, pt)
                                                     for i, (p, yw, pt) in enumerate(c.springs)]})
    children.append({"name": "diamonds", "children": [placed("Prefabs/Track/Diamond", "Diamond_%02d" % i, p)
                                                      for i, p in enumerate(c.diamonds)]})
    children.append(placed("Prefabs/Track/Terminus", "Terminus", top, yaw))
    return {"name": "Level_%03d" % c.level, "components": [{"type": "Level", "path": {"ref": "path"}}],
            "children": children}


def dump(node, indent=0):
    """JSON with one scene object per line where it has no children of its own."""
    pad = "  " * indent
    kids = node.get("children")
    if not kids:
        return pad + json.dumps(node, ensure_ascii=False, separators=(", ", ": "))
    head = {k: v for k, v in node.items() if k != "children"}
    inner = json.dumps(head, ensure_ascii=False, separators=(", ", ": "))[1:-1]
    simple = all(not k.get("children") or k.get("name") == "mesh" or is_tile(k) for k in kids)
    lines = [pad + "{" + inner + (", " if inner else "") + "\"children\": ["]
    parts = []
    for k in kids:
        if is_tile(k) or not k.get("children"):
            parts.append("  " * (indent + 1) + json.dumps(k, ensure_ascii=False, separators=(", ", ": ")))
        else:
            parts.append(dump(k, indent + 1))
    del simple
    lines.append(",\n".join(parts))
    lines.append(pad + "]}")
    return "\n".join(lines)


def is_tile(node):
    return any(c.get("type") == "Cube" for c in node.get("components", []))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", type=int)
    ap.add_argument("--check-only", action="store_true")
    args = ap.parse_args()
    os.makedirs(OUT, exist_ok=True)
    levels = [args.only] if args.only else range(1, LEVELS + 1)
    failed = False
    for lv in levels:
        chosen = None
        for attempt in range(12):
            c = build(lv, 1000 * lv + attempt)
            problems, figs = check(c)
            if not problems:
                chosen = (c, figs)
                break
            print("level %d seed %d: %s" % (lv, attempt, "; ".join(problems[:4])))
        if not chosen:
            failed = True
            continue
        c, figs = chosen
        print("level %2d: %3d tiles, %2d fork tiles, drop %5.1f, human %4.1f s (all drops %4.1f s), first AI %4.1f s, "
              "slow AI %4.1f s, drift %.2f, shortcuts %s" % (
                  lv, figs["tiles"], figs["forks"], figs["drop"], figs["human_s"], figs["skilled_s"],
                  figs["ai_first_s"], figs["ai_slow_s"], figs["max_drift"], figs["shortcuts"]))
        if not args.check_only:
            with open(os.path.join(OUT, "Level_%03d.template.json" % lv), "w", encoding="utf-8") as out:
                out.write(dump(level_json(c)) + "\n")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
