"""A point model of a runner on a track of tiles, for checking level layouts.

It follows the runner rules of the game closely enough to tell whether a
layout works: the ground probe (5 units straight down from the hips, tiles
only), the look-ahead target chosen by speed, the ground and airborne
velocity rules, gravity, landing on tile tops, and the airborne counting
rule. Bodies, joints and bumps are not modelled; the real game is checked by
the integration tests.
"""

import math

DT = 1.0 / 60.0
GRAVITY = -9.81
HIPS = 0.95          # hips above the soles
RAY = 5.0            # ground probe length
STEP = 0.04          # a ledge this high is stepped onto, higher ones block
BODY = 0.3           # half width of a runner's body


def rad(d):
    return d * math.pi / 180.0


def fwd(yaw, pitch=0.0):
    cy, sy = math.cos(rad(yaw)), math.sin(rad(yaw))
    cp, sp = math.cos(rad(pitch)), math.sin(rad(pitch))
    return (sy * cp, -sp, cy * cp)


def right(yaw):
    return (math.cos(rad(yaw)), 0.0, -math.sin(rad(yaw)))


def up(yaw, pitch):
    cy, sy = math.cos(rad(yaw)), math.sin(rad(yaw))
    cp, sp = math.cos(rad(pitch)), math.sin(rad(pitch))
    return (sy * sp, cp, cy * sp)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def dist(a, b):
    d = sub(a, b)
    return math.sqrt(dot(d, d))


def look_ahead(speed):
    if speed >= 40:
        return 4
    if speed >= 34:
        return 3
    if speed >= 23:
        return 2
    if speed >= 14:
        return 1
    return 0


class Box:
    """A tile-like box whose object sits at the centre of its top face."""

    def __init__(self, c, yaw, pitch, w, l, h):
        self.c, self.yaw, self.pitch, self.w, self.l, self.h = c, yaw, pitch, w, l, h
        self.f = fwd(yaw, pitch)
        self.r = right(yaw)
        self.u = up(yaw, pitch)
        self.id = None      # tile index, None for floors without a tile component
        self.group = None

    def top_at(self, x, z, margin=0.0):
        """Height of the top face above (x, z), or None when outside it."""
        u = self.u
        y = self.c[1] - (u[0] * (x - self.c[0]) + u[2] * (z - self.c[2])) / u[1]
        d = (x - self.c[0], y - self.c[1], z - self.c[2])
        a, b = dot(d, self.f), dot(d, self.r)
        if abs(a) > self.l / 2 - margin or abs(b) > self.w / 2 - margin:
            return None
        return y

    def lateral(self, p):
        """Signed distance of p from the box's centre line, positive to its right."""
        return dot(sub(p, self.c), self.r)

    def footprint(self):
        pts = []
        for sa in (-1, 1):
            for sb in (-1, 1):
                p = add(self.c, add(mul(self.f, sa * self.l / 2), mul(self.r, sb * self.w / 2)))
                pts.append(p)
        return pts


class Grid:
    """Spatial hash of boxes over x, z."""

    CELL = 6.0

    def __init__(self, boxes):
        self.cells = {}
        for b in boxes:
            pts = b.footprint()
            x0 = min(p[0] for p in pts); x1 = max(p[0] for p in pts)
            z0 = min(p[2] for p in pts); z1 = max(p[2] for p in pts)
            for i in range(int(math.floor(x0 / self.CELL)), int(math.floor(x1 / self.CELL)) + 1):
                for j in range(int(math.floor(z0 / self.CELL)), int(math.floor(z1 / self.CELL)) + 1):
                    self.cells.setdefault((i, j), []).append(b)

    def near(self, x, z):
        return self.cells.get((int(math.floor(x / self.CELL)), int(math.floor(z / self.CELL))), ())


class Track:
    def __init__(self, main, forks, floors, finish_y, sheet, pads=(), springs=()):
        """main, forks: lists of Box in tile order; floors: boxes without an id.
        sheet: (centre, yaw, half_width, half_depth, bottom, top) of the finish balls."""
        self.tiles = list(main) + list(forks)
        for i, t in enumerate(self.tiles):
            t.id = i
        self.main_count = len(main)
        self.floors = list(floors)
        self.grid = Grid(self.tiles + self.floors)
        self.finish_y = finish_y
        self.sheet = sheet
        self.pads = list(pads)          # (position, yaw) of speed-up pads
        self.springs = list(springs)

    def get_cube(self, index, is_main):
        if index < 0 or index >= len(self.tiles):
            return None
        if is_main and index >= self.main_count:
            return None
        return self.tiles[index]

    def probe(self, p, length=RAY):
        """The highest top face below p within `length`: (box, height) or (None, None)."""
        best, best_y = None, None
        for b in self.grid.near(p[0], p[2]):
            y = b.top_at(p[0], p[2])
            if y is None or y > p[1] or y < p[1] - length:
                continue
            if best_y is None or y > best_y:
                best, best_y = b, y
        return best, best_y

    def support(self, p, feet_before):
        """Top face the soles rest on or pass through: highest top at or below
        feet_before + STEP. Returns the height or None."""
        best = None
        for b in self.grid.near(p[0], p[2]):
            y = b.top_at(p[0], p[2])
            if y is None or y > feet_before + STEP:
                continue
            if best is None or y > best:
                best = y
        return best

    def blocked(self, p):
        """Whether the body at p is inside a box (ran into its side)."""
        feet = p[1] - HIPS
        for b in self.grid.near(p[0], p[2]):
            y = b.top_at(p[0], p[2])
            if y is None:
                continue
            if feet < y - STEP and p[1] > y - b.h:
                return True
        return False

    def in_sheet(self, p):
        c, yaw, hw, hd, bottom, top = self.sheet
        d = sub(p, c)
        a, b = dot(d, fwd(yaw)), dot(d, right(yaw))
        # The body reaches from the soles to about 0.9 above the hips.
        return abs(b) <= hw + BODY and abs(a) <= hd + BODY and p[1] - HIPS <= top and p[1] + 0.9 >= bottom


class Runner:
    """One runner. `steer(runner, track)` may set left and up each frame (the human)."""

    def __init__(self, track, tile_index, speed, ai=True, steer=None):
        self.track = track
        t = track.tiles[tile_index]
        # Roster placement: the runner's root on the tile, hips 1 forward.
        self.pos = add(add(t.c, mul(up(t.yaw, t.pitch), HIPS)), mul(t.f, 1.0))
        self.vel = (0.0, 0.0, 0.0)
        self.speed = speed
        self.ai = ai
        self.steer = steer
        self.id = tile_index
        self.target = t
        self.look = t.f
        self.exit_cube = False
        self.is_flight = False
        self.exit_time = 0.0
        self.left = 1.0
        self.upspeed = 1.0
        self.jump_time = 0.0
        self.flights = 0
        self.time = 0.0
        self.min_margin = 99.0     # closest approach to a tile edge while grounded
        self.max_id = tile_index
        self.finished = False
        self.finished_in_air = False
        self.fired = {}                  # pad or spring -> time it fired
        self.boost_until = -1.0
        self.base_speed = speed
        self.fell = False
        self.blocked = False
        self.path = []

    def physics(self):
        feet_before = self.pos[1] - HIPS
        vx, vy, vz = self.vel
        vy += GRAVITY * DT
        p = (self.pos[0] + vx * DT, self.pos[1] + vy * DT, self.pos[2] + vz * DT)
        s = self.track.support(p, feet_before)
        if s is not None and p[1] - HIPS < s:
            p = (p[0], s + HIPS, p[2])
            vy = max(vy, 0.0)
        elif self.track.blocked(p):
            self.blocked = True
        self.pos, self.vel = p, (vx, vy, vz)

    def set_target(self, t):
        self.target = t
        if t is not None:
            self.look = t.f

    def probe(self):
        box, y = self.track.probe(self.pos)
        if box is not None:
            if self.exit_cube:
                self.exit_cube = False
                self.is_flight = False
            if box.id is not None:
                self.id = box.id
                self.max_id = max(self.max_id, box.id)
                k = look_ahead(self.speed)
                t = self.track.get_cube(self.id + k, True)
                if t is None:
                    t = self.track.get_cube(self.id, False)
                self.set_target(t)
                m = min(box.w / 2 - abs(box.lateral(self.pos)), box.l)
                self.min_margin = min(self.min_margin, m)
            self.exit_time = 0.0
            return
        t = self.target
        if not (self.pos[1] < t.c[1] or dist(self.pos, t.c) > 6.0):
            return
        self.exit_time += DT
        if self.exit_time > 1.0 and not self.is_flight:
            self.flights += 1
            self.is_flight = True
        if self.exit_cube:
            return
        if self.exit_time > 0.25:
            self.exit_cube = True

    def move(self):
        jumping = self.jump_time > 0
        if self.exit_cube:
            a = rad(self.left * DT)
            lx, lz = self.look[0], self.look[2]
            # Turning right (positive) about the up axis in a left-handed frame.
            self.look = (lx * math.cos(a) + lz * math.sin(a), self.look[1], -lx * math.sin(a) + lz * math.cos(a))
            vy = 50.0 if jumping else min(-20.0, max(-80.0, self.vel[1] + self.upspeed * 0.1))
            self.vel = (self.look[0] * self.speed, vy, self.look[2] * self.speed)
        else:
            v = self.vel[1]
            vy = -15.0 if v > -15 else (v if v >= -20 else -20.0)
            if jumping:
                vy = 50.0
            f, r = self.target.f, self.target.r
            self.vel = (f[0] * self.speed + r[0] * self.left, vy, f[2] * self.speed + r[2] * self.left)
        if self.ai:
            self.left = 0.0
        if jumping:
            self.jump_time -= DT

    def spring(self):
        self.jump_time = 0.5
        self.exit_cube = True

    def touch_pads(self):
        """Pads and springs fire for the human only, once per 2 seconds each."""
        for kind, items in (("pad", self.track.pads), ("spring", self.track.springs)):
            for k, (p, yaw) in enumerate(items):
                key = (kind, k)
                if self.time - self.fired.get(key, -9.0) < 2.0:
                    continue
                d = sub(self.pos, p)
                if abs(dot(d, fwd(yaw))) < 1.0 + BODY and abs(dot(d, right(yaw))) < 1.0 + BODY and -0.2 < d[1] < 2.0:
                    self.fired[key] = self.time
                    if kind == "pad":
                        if self.boost_until < self.time:
                            self.speed = self.base_speed * 1.5
                        self.boost_until = self.time + 2.0
                    else:
                        self.spring()
        if self.boost_until >= 0 and self.time > self.boost_until:
            self.speed = self.base_speed
            self.boost_until = -1.0

    def frame(self):
        self.physics()
        if not self.ai:
            self.touch_pads()
        self.probe()
        if self.steer:
            self.steer(self, self.track)
        self.move()
        self.time += DT
        self.path.append(self.pos)
        if self.track.in_sheet(self.pos):
            self.finished = True
            self.finished_in_air = self.exit_cube
        elif self.pos[1] < self.track.finish_y - 7:
            self.fell = True

    def run(self, seconds=150.0, on_frame=None):
        n = int(seconds / DT)
        for _ in range(n):
            self.frame()
            if on_frame:
                on_frame(self)
            if self.finished or self.fell or self.blocked:
                break
        return self


def centring_steer(runner, track):
    """A careful human: keeps to the middle of the tile under it, climbs in the air."""
    if runner.exit_cube:
        runner.upspeed = 100.0
        runner.left = 0.0
        return
    box, _ = track.probe(runner.pos)
    ref = box if (box is not None and box.id is not None) else runner.target
    off = ref.lateral(runner.pos)
    runner.left = max(-50.0, min(50.0, -off * 6.0))


def race(track, human_steer, seed, player_speed=10.0, ai_speed=15.0, seconds=120.0):
    """A whole race with the roster and AI rules: nine AI runners on tiles 5 to
    45 with drawn speeds and strengths (two of them slow), the human on tile 0.
    Returns (place, seconds, finished). Places count AI runners that arrive
    before the human."""
    import random
    rng = random.Random(seed)
    human = Runner(track, 0, player_speed, ai=False, steer=human_steer)
    ais = []
    for i in range(9):
        k = rng.randint(2, 6)
        kind = rng.randint(0, 2)        # 0 High, 1 Medium, 2 Low
        r = Runner(track, 5 + 5 * i, ai_speed + k, ai=True)
        r.kind = kind
        r.base = r.speed
        r.calm = 0.0
        r.active = True
        ais.append(r)
    for r in rng.sample(ais, 2):
        r.speed = r.base = 12.0
    teleports = []
    ahead = 0
    t = 0.0
    runners = [human] + ais
    while t < seconds:
        t += DT
        ranked = sorted([r for r in runners], key=lambda r: -r.id)
        for i, r in enumerate(ranked):
            r.rank = i + 1
        for r in ais:
            if not r.active or r.finished:
                continue
            gap = human.id - r.id
            if r.kind == 0:
                if gap > 3:
                    if r.speed <= r.base + 0.2:
                        r.speed = player_speed + 8
                    r.calm = 0.0
                    if gap > 50:
                        teleports.append((t + 2.0, r))
                else:
                    r.calm += DT
                    if r.calm > 2:
                        r.speed += (r.base - r.speed) * 0.02
            elif gap > 5:
                r.active = False
        due = [x for x in teleports if x[0] <= t]
        teleports = [x for x in teleports if x[0] > t]
        for _, r in due:
            tile = track.get_cube(human.id - 3 * r.rank, False)
            if tile is not None and not r.finished:
                r.pos = add(add(tile.c, (0.0, 0.5 + HIPS, 0.0)), (0.0, 0.0, 0.0))
                r.vel = (0.0, 0.0, 0.0)
        for r in runners:
            if r is not human and (not r.active or r.finished):
                continue
            if r.finished:
                continue
            r.frame()
            if r.finished and r is not human and not human.finished:
                ahead += 1
        if human.finished or human.fell:
            break
    return (ahead + 1 if human.finished else 11), human.time, human.finished


def beside(runner, track, tiles, reach=1.5):
    """A tile of `tiles` straight across from the runner (within `reach` along
    its heading), or None."""
    box = track.tiles[runner.id]
    for t in tiles:
        d = sub(t.c, runner.pos)
        if abs(dot(d, box.f)) < reach and abs(dot(d, box.r)) > box.w / 2:
            return t
    return None


def switchback_steer(legs):
    """A human who drops sideways onto the next switchback leg wherever it
    lies straight across, and keeps dragging until it lands there.
    legs: {(first, last): (next_first, next_last)}."""
    state = {"goal": None, "dir": 0.0}

    def steer(r, tr):
        if r.exit_cube:
            r.upspeed = 100.0
            r.left = 0.0
            return
        goal = state["goal"]
        if goal is not None:
            if goal[0] <= r.id <= goal[1]:
                state["goal"] = None
            else:
                r.left = state["dir"]
                return
        for (first, last), (nf, nl) in legs.items():
            # Not from the ends of a leg, and not onto the ends of the next:
            # the runner needs a moment to get across.
            if first + 2 <= r.id <= last - 1:
                t = beside(r, tr, tr.tiles[nf + 2:nl - 1])
                if t is not None:
                    box = tr.tiles[r.id]
                    state["goal"] = (nf, nl)
                    state["dir"] = 50.0 if box.lateral(t.c) > 0 else -50.0
                    r.left = state["dir"]
                    return
        centring_steer(r, tr)
    return steer
