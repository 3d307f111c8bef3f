/*
 * Turns a level into flat lists of boxes, triggers and path lengths, then plays a runner forward
 * over them in frames of 1/60 second. The build pass fills the lists and must come first, because
 * later calls index them; refresh then updates which pads, springs and diamonds still count.
 * Steering goes through decide or pressBoost, which yield a pointer event, and step consumes that
 * event. Stepping is const on the model: whatever changes during a run, including the pads,
 * springs and diamonds used up, lives in the RunnerState. Copies of one state can therefore be
 * played with different inputs against the same model.
 */
#include "app/track_model.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/diamond.hpp"
#include "game/race/level.hpp"
#include "game/race/speed_up_pad.hpp"
#include "game/race/spring.hpp"
#include "game/race/player.hpp"
#include "game/race/terminus.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kStep = 0.08f;      // a ledge this high is stepped onto; higher ones stop the runner
constexpr float kBody = 0.3f;       // half width of a runner's body
constexpr float kHead = 0.9f;       // top of the body above the hips
constexpr float kReach = 1.0f;      // a diamond this close (across) is taken
constexpr float kNearTarget = 6;    // above the target and this close: not off the track
constexpr float kJumpSpeed = 50;
constexpr float kMargin = 5;        // pointer moves stay this far inside the screen

// Thresholds are tested from the fastest down. A runner at speed 10 steers by its own tile, at 15
// by the next one, at 40 by the fourth ahead.
int lookAhead(float speed) {
  if (speed >= 40) return 4;
  if (speed >= 34) return 3;
  if (speed >= 23) return 2;
  if (speed >= 14) return 1;
  return 0;
}

// Without a BoxShape the trigger becomes 2 by 1.6 by 2, with its centre 0.8 up in local space so
// that it stands on the object's origin. That fallback size is not multiplied by the object's
// scale.
ModelTrigger triggerOf(const eng::SceneObject& o) {
  ModelTrigger t;
  const eng::BoxShape* box = o.getComponent<eng::BoxShape>();
  const eng::Vec3 s = o.lossyScale();
  const eng::Vec3 size = box ? eng::scale(box->size(), s) : eng::Vec3{2, 1.6f, 2};
  t.c = o.transformPoint(box ? box->center() : eng::Vec3{0, 0.8f, 0});
  t.f = o.forward();
  t.r = o.right();
  t.hw = size.x / 2;
  t.hh = size.y / 2;
  t.hl = size.z / 2;
  return t;
}

bool touches(const ModelTrigger& t, eng::Vec3 hips) {
  const eng::Vec3 d = hips - t.c;
  if (std::fabs(eng::dot(d, t.f)) > t.hl + kBody || std::fabs(eng::dot(d, t.r)) > t.hw + kBody) return false;
  return hips.y - RaceModel::kHips < t.c.y + t.hh && hips.y + kHead > t.c.y - t.hh;
}

}  // namespace

// Bookkeeping fields such as diamonds, padsFired and frames are left at their defaults, so a
// simulated run starts counting from zero.
RunnerState readRunner(const Player& p, float jumpLeft, const Finger& finger) {
  RunnerState s;
  s.pos = p.Position();
  if (const eng::PhysicsBody* body = p.rigidbody.get()) s.vel = body->velocity();
  s.look = p.lookDir_forward;
  s.air = p.isExitCube;
  s.flight = p.isFlight;
  s.exitTime = p.isExitTime;
  s.id = p.id;
  if (const eng::SceneObject* t = p.targetDir.get())
    if (const Cube* c = t->getComponent<Cube>()) s.target = c->id;
  s.speed = p.speed;
  s.baseSpeed = p.oldSpeed;
  s.timed = p.isSpeedUp;
  s.button = p.isClickUp;
  s.boostTime = p.speedUptime;
  s.boostSum = p.speedUpSumTime;
  // The factor is a divisor when a boost ends, so a value of zero or less is replaced by 1.5.
  s.factor = p.speedUpSpeed > 0 ? p.speedUpSpeed : 1.5f;
  s.jump = p.isJump ? std::max(0.0f, jumpLeft) : 0.0f;
  s.left = p.leftSpeed;
  s.up = p.upSpeed;
  if (const BattleManager* bm = BattleManager::InstanceIfAlive()) s.energy = bm->energy;
  if (const UIManager* uim = UIManager::m_instance.get())
    if (const GamePanel* hud = uim->gamePanel.get()) s.cooldown = hud->cdTime;
  s.finger = finger;
  return s;
}

bool ModelBox::topAt(float x, float z, float& y, float margin) const {
  if (std::fabs(u.y) < 1e-3f) return false;
  y = c.y - (u.x * (x - c.x) + u.z * (z - c.z)) / u.y;
  const eng::Vec3 d{x - c.x, y - c.y, z - c.z};
  return std::fabs(eng::dot(d, f)) <= hl - margin && std::fabs(eng::dot(d, r)) <= hw - margin;
}

// Boxes come first, since bends, path lengths and the grid all find tiles through tileBox_ and
// boxes_. Both the tile table and the grid store box indices, so boxes_ must not be reordered
// afterwards.
void RaceModel::build(const Level& level) {
  boxes_.clear();
  tileBox_.assign(level.cubeList.size(), -1);
  pads_.clear();
  springs_.clear();
  diamonds_.clear();
  diamondAlive_.clear();
  hasSheet_ = false;
  // Ids below this count form the main path; higher ids are handled as fork tiles.
  mainCount_ = static_cast<int>(level.cubeList2 ? level.cubeList2->size() : level.cubeList.size());

  const int groundLayer = eng::layers::index("Cube");
  const eng::SceneObject& root = level.sceneObject();
  for (const eng::BoxShape* shape : root.getComponentsInChildren<eng::BoxShape>()) {
    if (shape->isTrigger()) continue;
    const eng::SceneObject& o = shape->sceneObject();
    const eng::Vec3 s = eng::scale(shape->size(), o.lossyScale());
    ModelBox b;
    b.c = o.transformPoint(shape->center() + eng::Vec3{0, shape->size().y / 2, 0});
    b.f = o.forward();
    b.r = o.right();
    b.u = o.up();
    b.hw = s.x / 2;
    b.hl = s.z / 2;
    b.depth = s.y;
    b.ground = o.layer() == groundLayer;
    if (const Cube* cube = o.getComponent<Cube>()) {
      b.tile = cube->id;
      // The index is taken before the push below, so it is the slot this box is about to get. If
      // two tiles share an id, the later one wins.
      if (cube->id >= 0 && cube->id < static_cast<int>(tileBox_.size()))
        tileBox_[static_cast<std::size_t>(cube->id)] = static_cast<int>(boxes_.size());
    }
    boxes_.push_back(b);
  }

  // Bends: a main tile whose heading differs from a neighbour's by more than a few degrees.
  for (int i = 0; i < mainCount_; ++i) {
    const int bi = i < static_cast<int>(tileBox_.size()) ? tileBox_[static_cast<std::size_t>(i)] : -1;
    if (bi < 0) continue;
    ModelBox& b = boxes_[static_cast<std::size_t>(bi)];
    // Height is dropped from the heading, so a change of slope alone does not count as a bend.
    const eng::Vec3 heading = eng::Vec3{b.f.x, 0, b.f.z}.normalized();
    for (int j : {i - 1, i + 1}) {
      const ModelBox* n = tile(j);
      // 0.998 is the cosine of about 3.6 degrees. Looking both ways marks the tiles on either side
      // of a bend.
      if (n && j < mainCount_ && eng::dot(heading, eng::Vec3{n->f.x, 0, n->f.z}.normalized()) < 0.998f) b.turn = true;
    }
  }

  // Progress: distance along the main path; a fork tile counts as the main tile nearest to it.
  arc_.assign(tileBox_.size(), 0.0f);
  float run = 0;
  for (int i = 0; i < mainCount_ && i < static_cast<int>(tileBox_.size()); ++i) {
    const ModelBox* b = tile(i);
    const ModelBox* prev = tile(i - 1);
    // The first tile has no predecessor and stays at 0; three tiles spaced 4 apart get 0, 4 and 8.
    if (b && prev) run += eng::distance(b->c, prev->c);
    arc_[static_cast<std::size_t>(i)] = run;
  }
  total_ = run;
  for (int i = mainCount_; i < static_cast<int>(tileBox_.size()); ++i) {
    const ModelBox* b = tile(i);
    if (!b) continue;
    float best = 1e9f;
    for (int j = 0; j < mainCount_; ++j)
      if (const ModelBox* m = tile(j)) {
        const float d = eng::distance(m->c, b->c);
        if (d < best) {
          best = d;
          // The offset along the main tile's heading is added, so a fork tile 1.5 further on than
          // a main tile at 40 gets 41.5. The value is overwritten whenever a nearer main tile
          // turns up.
          arc_[static_cast<std::size_t>(i)] = arc_[static_cast<std::size_t>(j)] + eng::dot(b->c - m->c, m->f);
        }
      }
  }

  // With no terminus this stays so low that the fall test in step does not trigger.
  finishY_ = -1e9f;
  if (const Terminus* t = level.terminus.get()) {
    const eng::SceneObject& to = t->sceneObject();
    finishY_ = to.position().y;
    eng::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const TerminuBall* ball : to.getComponentsInChildren<TerminuBall>()) {
      // Bounds are taken in the finish's own frame, so a rotated finish line still gets a tight
      // box.
      const eng::Vec3 p = to.inverseTransformPoint(ball->sceneObject().position());
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      hasSheet_ = true;
    }
    if (hasSheet_) {
      constexpr float kBall = 0.25f;
      sheet_.c = to.transformPoint((lo + hi) * 0.5f);
      sheet_.f = to.forward();
      sheet_.r = to.right();
      sheet_.hw = (hi.x - lo.x) / 2 + kBall;
      sheet_.hl = (hi.z - lo.z) / 2 + kBall;
      sheet_.hh = (hi.y - lo.y) / 2 + kBall;
    }
    total_ += 6;
  }
  // The refs are pushed in the same order as the model's entries. Refresh pairs them by index, and
  // step uses that index as the bit number in the runner's masks.
  padRefs_.clear();
  springRefs_.clear();
  diamondRefs_.clear();
  for (SpeedUp* pad : root.getComponentsInChildren<SpeedUp>()) {
    pads_.push_back(triggerOf(pad->sceneObject()));
    padRefs_.emplace_back(pad);
  }
  for (Spring* sp : root.getComponentsInChildren<Spring>()) {
    springs_.push_back(triggerOf(sp->sceneObject()));
    springRefs_.emplace_back(sp);
  }
  for (Diamond* d : root.getComponentsInChildren<Diamond>()) {
    diamonds_.push_back(d->sceneObject().position());
    diamondAlive_.push_back(true);
    diamondRefs_.emplace_back(d);
  }

  // The spatial hash.
  float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
  for (const ModelBox& b : boxes_) {
    // Half extent of the rotated face along x. A tile turned 45 degrees with hl 4 and hw 2 reaches
    // about 4.24.
    const float ex = std::fabs(b.f.x) * b.hl + std::fabs(b.r.x) * b.hw;
    const float ez = std::fabs(b.f.z) * b.hl + std::fabs(b.r.z) * b.hw;
    x0 = std::min(x0, b.c.x - ex);
    x1 = std::max(x1, b.c.x + ex);
    z0 = std::min(z0, b.c.z - ez);
    z1 = std::max(z1, b.c.z + ez);
  }
  grid_.clear();
  if (boxes_.empty()) return;
  // Floor rather than a plain cast, which would round negative coordinates towards zero and merge
  // two cells. From x0 = -1 to x1 = 13 the cells run from -1 to 2, so the width is 4.
  gx0_ = static_cast<int>(std::floor(x0 / kCell));
  gz0_ = static_cast<int>(std::floor(z0 / kCell));
  gw_ = static_cast<int>(std::floor(x1 / kCell)) - gx0_ + 1;
  gh_ = static_cast<int>(std::floor(z1 / kCell)) - gz0_ + 1;
  grid_.assign(static_cast<std::size_t>(gw_) * static_cast<std::size_t>(gh_), {});
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) gridAdd(i);
}

// Enters the box in each cell its bounding rectangle overlaps, which lets a lookup read a single
// cell. A listed box may still miss the point, so callers check with topAt.
void RaceModel::gridAdd(int index) {
  const ModelBox& b = boxes_[static_cast<std::size_t>(index)];
  const float ex = std::fabs(b.f.x) * b.hl + std::fabs(b.r.x) * b.hw;
  const float ez = std::fabs(b.f.z) * b.hl + std::fabs(b.r.z) * b.hw;
  const int i0 = static_cast<int>(std::floor((b.c.x - ex) / kCell)) - gx0_;
  const int i1 = static_cast<int>(std::floor((b.c.x + ex) / kCell)) - gx0_;
  const int j0 = static_cast<int>(std::floor((b.c.z - ez) / kCell)) - gz0_;
  const int j1 = static_cast<int>(std::floor((b.c.z + ez) / kCell)) - gz0_;
  for (int i = std::max(i0, 0); i <= std::min(i1, gw_ - 1); ++i)
    for (int j = std::max(j0, 0); j <= std::min(j1, gh_ - 1); ++j)
      grid_[static_cast<std::size_t>(j) * static_cast<std::size_t>(gw_) + static_cast<std::size_t>(i)].push_back(index);
}

// Outside the grid the callback is not run, and callers then report that nothing was found.
template <class F>
void RaceModel::forNear(float x, float z, F&& f) const {
  const int i = static_cast<int>(std::floor(x / kCell)) - gx0_;
  const int j = static_cast<int>(std::floor(z / kCell)) - gz0_;
  if (i < 0 || j < 0 || i >= gw_ || j >= gh_) return;
  for (int k : grid_[static_cast<std::size_t>(j) * static_cast<std::size_t>(gw_) + static_cast<std::size_t>(i)])
    f(boxes_[static_cast<std::size_t>(k)]);
}

// An entry whose object is gone counts as unarmed or taken. The entries keep their places, so
// indices remain valid.
void RaceModel::refresh() {
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    const SpeedUp* pad = padRefs_[i].get();
    pads_[i].armed = pad && !pad->isSpeedUp;
  }
  for (std::size_t i = 0; i < springs_.size(); ++i) {
    const Spring* sp = springRefs_[i].get();
    springs_[i].armed = sp && !sp->isSpring;
  }
  // A taken diamond rides with its runner until it is destroyed.
  for (std::size_t i = 0; i < diamonds_.size(); ++i) {
    const Diamond* d = diamondRefs_[i].get();
    diamondAlive_[i] = d && !d->player.get();
  }
}

const ModelBox* RaceModel::tile(int id) const {
  if (id < 0 || id >= static_cast<int>(tileBox_.size())) return nullptr;
  const int b = tileBox_[static_cast<std::size_t>(id)];
  return b < 0 ? nullptr : &boxes_[static_cast<std::size_t>(b)];
}

// Takes ground-layer boxes alone, unlike supportAt, which accepts any solid box. Tops above p are
// ignored, so a tile overhead is not mistaken for the floor.
const ModelBox* RaceModel::probe(eng::Vec3 p, float length) const {
  const ModelBox* best = nullptr;
  float bestY = 0;
  forNear(p.x, p.z, [&](const ModelBox& b) {
    if (!b.ground) return;
    float y;
    if (!b.topAt(p.x, p.z, y) || y > p.y || y < p.y - length) return;
    if (!best || y > bestY) {
      best = &b;
      bestY = y;
    }
  });
  return best;
}

// Tops are compared with the soles before the move, so a fast fall cannot skip a tile: soles going
// from 1.0 to -0.3 still find a top at 0.5. The face is widened by 0.15, half of kBody. When found
// is false the returned height means nothing.
float RaceModel::supportAt(eng::Vec3 p, float feetBefore, bool& found) const {
  float best = -1e9f;
  found = false;
  forNear(p.x, p.z, [&](const ModelBox& b) {
    float y;
    if (!b.topAt(p.x, p.z, y, -kBody * 0.5f) || y > feetBefore + kStep) return;
    if (!found || y > best) {
      best = y;
      found = true;
    }
  });
  return best;
}

// Here p is the hips. For a top at 0 and a depth of 1, hips between -1 and 0.87 count as inside;
// above that the soles are within the 0.08 that can be stepped onto.
bool RaceModel::blockedAt(eng::Vec3 p) const {
  const float feet = p.y - kHips;
  bool hit = false;
  forNear(p.x, p.z, [&](const ModelBox& b) {
    float y;
    if (hit || !b.topAt(p.x, p.z, y)) return;
    if (feet < y - kStep && p.y > y - b.depth) hit = true;
  });
  return hit;
}

// Accepts a top between 0.3 and 1.4 below the hips. Hips at 1.1 over a top at 0 are moved to 0.95.
// Runners in the air or on a spring jump are left alone.
void RaceModel::settle(RunnerState& s) const {
  if (s.air || s.jump > 0) return;
  float best = -1e9f;
  bool found = false;
  forNear(s.pos.x, s.pos.z, [&](const ModelBox& b) {
    float y;
    if (!b.topAt(s.pos.x, s.pos.z, y) || y > s.pos.y - 0.3f || y < s.pos.y - kHips - 0.45f) return;
    if (!found || y > best) {
      best = y;
      found = true;
    }
  });
  if (found) s.pos.y = best + kHips;
}

bool RaceModel::springNear(eng::Vec3 p, float dist) const {
  for (const ModelTrigger& t : springs_)
    if (t.armed && eng::distance(t.c, p) < dist) return true;
  return false;
}

// Falls back to the runner's own tile when the one ahead is missing or past the main path, so a
// fork tile targets itself. With 100 main tiles, id 98 at speed 35 would give 101 and therefore
// yields 98.
int RaceModel::targetFor(int id, float speed) const {
  const int ahead = id + lookAhead(speed);
  if (ahead < mainCount_ && tile(ahead)) return ahead;
  return tile(id) ? id : -1;
}

// The clamp stops a runner who has left the tile from gaining more than half its length: 5 ahead
// on a tile with hl 2 counts as 2.
float RaceModel::progress(int id, eng::Vec3 pos) const {
  const ModelBox* b = tile(id);
  if (!b) return 0;
  const float along = eng::clampf(eng::dot(pos - b->c, b->f), -b->hl, b->hl);
  return arc_[static_cast<std::size_t>(id)] + along;
}

// Inverts the gains that step applies. On the ground a drag sets the sideways speed afresh each
// frame, so wanting 30 takes 25 pixels every time. In the air drags add up, so going from 20 to 60
// takes 50 pixels once. Only regrip changes here; the rest of the finger changes when the event is
// applied.
RaceModel::FingerStep RaceModel::decide(RunnerState& s, float wantLeft, float wantUp) const {
  Finger& g = s.finger;
  FingerStep out;
  if (!g.held) {
    if (g.regrip > 1) {
      --g.regrip;
      return out;
    }
    // Down where the drag wanted now has the most room.
    const float x = !s.air && wantLeft > 0 ? pressX0_ : (!s.air && wantLeft < 0 ? pressX1_ : (pressX0_ + pressX1_) / 2);
    out.kind = FingerStep::Press;
    out.to = {x, pressY_};
    g.regrip = 0;
    return out;
  }
  float dx, dy = 0;
  if (s.air) {
    dx = (eng::clampf(wantLeft, -100, 100) - s.left) / 0.8f;
    dy = (eng::clampf(wantUp, -25, 100) - s.up) / 0.5f;
  } else {
    dx = eng::clampf(wantLeft, -50, 50) / 1.2f;
  }
  if (dx == 0 && dy == 0) return out;
  const eng::Vec2 to = g.at + eng::Vec2{dx, dy};
  if (to.x < kMargin || to.x > screenW_ - kMargin || to.y < kMargin || to.y > screenH_ - kMargin) {
    // Out of screen: lift the finger and put it down where the drag has room.
    out.kind = FingerStep::Release;
    // A count of 1 makes the next call press again. Until then steering is lost, as step zeroes
    // left and up on a release.
    g.regrip = 1;
    return out;
  }
  out.kind = FingerStep::Move;
  out.to = to;
  return out;
}

void RaceModel::apply(Finger& g, const FingerStep& e) {
  switch (e.kind) {
    case FingerStep::Press:
      g.held = true;
      g.at = e.to;
      g.onBoost = e.boost;
      break;
    case FingerStep::Move:
      g.at = e.to;
      break;
    case FingerStep::Release:
      g.held = false;
      g.onBoost = false;
      break;
    case FingerStep::None:
      break;
  }
}

// Whether the press starts a boost is settled in step, which needs energy left and the cooldown
// run out.
RaceModel::FingerStep RaceModel::pressBoost(RunnerState& s) const {
  FingerStep out;
  out.kind = FingerStep::Press;
  out.to = boostAt_;
  out.boost = true;
  s.finger.regrip = 0;
  return out;
}

// Because the move comes first, the input given here shifts the runner on the following call.
void RaceModel::step(RunnerState& s, FingerStep input) const {
  const float dt = kDt;
  // The engine steps the physics before the frame's own steps: the velocity
  // set in the last frame moves the runner, triggers fire, then the runner
  // probes the ground, reads the pointer and sets the next velocity.
  // Physics: gravity, then the soles land on the highest top they pass.
  const float feetBefore = s.pos.y - kHips;
  s.vel.y += kGravity * dt;
  eng::Vec3 p = s.pos + s.vel * dt;
  bool found = false;
  const float support = supportAt(p, feetBefore, found);
  if (found && p.y - kHips < support) {
    p.y = support + kHips;
    // Landing cancels a fall but keeps an upward speed, so a spring jump is not cut short by a
    // nearby top.
    s.vel.y = std::max(s.vel.y, 0.0f);
  } else {
    // The body is a capsule: its side meets a tile's side before the hips do.
    const eng::Vec3 h{s.vel.x, 0, s.vel.z};
    const float hl = h.length();
    // Looks 0.3 ahead in the direction of travel; the minimum length avoids dividing by zero. The
    // blocked flag neither stops the runner nor gets cleared here, so it tells whether a side was
    // met at some point in the run.
    const eng::Vec3 lead = hl > 0.1f ? p + h * (kBody / hl) : p;
    if (blockedAt(p) || blockedAt(lead)) s.blocked = true;
  }
  s.pos = p;

  // Triggers.
  for (std::size_t i = 0; i < pads_.size() && i < 32; ++i) {
    // The mask has 32 bits, hence the limit on i. A set bit keeps a pad from firing on each frame
    // the runner spends inside it.
    if (!pads_[i].armed || (s.padsFired >> i & 1u) || !touches(pads_[i], s.pos)) continue;
    s.padsFired |= 1u << i;
    // Speed carries one factor however many boosts overlap, and the last to end divides it out.
    // From 10 a pad gives 15, pressing the button then leaves 15, the pad running out leaves 15,
    // and releasing the button returns to 10.
    if (!s.timed && !s.button) s.speed *= 1.5f;
    s.factor = 1.5f;
    s.timed = true;
    s.boostTime = 0;
    s.boostSum = 2;
  }
  for (std::size_t i = 0; i < springs_.size() && i < 32; ++i) {
    if (!springs_[i].armed || (s.springsFired >> i & 1u) || !touches(springs_[i], s.pos)) continue;
    s.springsFired |= 1u << i;
    s.jump = 0.5f;
    s.air = true;
  }
  for (std::size_t i = 0; i < diamonds_.size() && i < 64; ++i) {
    if (!diamondAlive_[i] || (s.diamonds >> i & 1u)) continue;
    const eng::Vec3 d = diamonds_[i] - s.pos;
    if (d.x * d.x + d.z * d.z < kReach * kReach && std::fabs(d.y) < 1.3f) {
      // The shifted one must be 64 bits wide, or indices from 32 up would be lost.
      s.diamonds |= std::uint64_t{1} << i;
      s.energy = std::min(100.0f, s.energy + 10);
    }
  }
  if (hasSheet_ && touches(sheet_, s.pos)) {
    s.finished = true;
    s.finishedAir = s.air;
  }
  if (s.pos.y < finishY_ - 7) s.dead = true;
  // Ends the frame before the pointer and timers, so the state stays as it was at the moment of
  // finishing or falling.
  if (s.dead || s.finished) {
    ++s.frames;
    return;
  }

  // Ground probe.
  if (const ModelBox* hit = probe(s.pos, kProbe)) {
    if (s.air) {
      s.air = false;
      s.flight = false;
    }
    if (hit->tile >= 0) {
      s.id = hit->tile;
      s.target = targetFor(s.id, s.speed);
      if (const ModelBox* tb = tile(s.target)) s.look = tb->f;
    }
    s.exitTime = 0;
  } else {
    if (!s.air) ++s.unsupported;
    bool counts = true;
    if (const ModelBox* t = tile(s.target))
      if (!(s.pos.y < t->c.y || eng::distance(s.pos, t->c) > kNearTarget)) counts = false;
    // Time off the track counts once the runner is below the target's centre or more than 6 away.
    // About a quarter second switches to air steering; past one second it is a flight, counted
    // once until the next landing.
    if (counts) {
      s.exitTime += dt;
      if (s.exitTime > 1 && !s.flight) {
        ++s.flights;
        s.flight = true;
      }
      if (!s.air && s.exitTime > 0.25f) s.air = true;
    }
  }

  // The pointer.
  Finger& g = s.finger;
  // Both values are saved first because apply overwrites the position and a release clears
  // onBoost.
  const eng::Vec2 before = g.at;
  const bool wasOnBoost = g.onBoost;
  apply(g, input);
  switch (input.kind) {
    case FingerStep::Press:
      if (input.boost && !s.button && s.cooldown <= 0 && s.energy > 0) {
        s.button = true;
        if (!s.timed) s.speed *= 1.5f;
        s.factor = 1.5f;
      }
      break;
    case FingerStep::Move:
    case FingerStep::None:
      // A held finger that does not move gives a zero drag: on the ground that ends the sideways
      // motion, in the air it keeps the steering built up so far.
      if (g.held) {
        const eng::Vec2 d = g.at - before;
        if (s.air) {
          s.up = eng::clampf(s.up + d.y * 0.5f, -25, 100);
          s.left = eng::clampf(s.left + d.x * 0.8f, -100, 100);
        } else {
          s.left = eng::clampf(d.x * 1.2f, -50, 50);
        }
      }
      break;
    case FingerStep::Release:
      s.left = 0;
      s.up = 0;
      // Lifting a finger that was steering does not end the boost; the press must have begun on
      // the button.
      if (wasOnBoost && s.button && s.cooldown <= 0) {
        s.button = false;
        if (!s.timed) s.speed /= s.factor;
        s.cooldown = 1;
      }
      break;
  }

  // Velocity.
  if (s.air) {
    // In the air left turns the heading, and the turn stays; on the ground it is a sideways speed.
    s.look = eng::Quat::axisAngle(eng::Vec3::up(), s.left * dt) * s.look;
    // Outside a jump the runner falls at 20 to 80, so dragging up slows the fall but cannot make
    // it climb.
    const float vy = s.jump > 0 ? kJumpSpeed : eng::clampf(s.vel.y + s.up * 0.1f, -80, -20);
    s.vel = {s.look.x * s.speed, vy, s.look.z * s.speed};
  } else if (const ModelBox* t = tile(s.target)) {
    // Keeps a downward speed of 15 to 20, at least 0.25 per frame, which holds the runner against
    // falling slopes; the landing code lifts it back onto the top.
    float vy = s.vel.y > -15 ? -15 : (s.vel.y >= -20 ? s.vel.y : -20);
    // The ground probe can clear air in the very frame a spring fires, so the start of a jump runs
    // through this branch too.
    if (s.jump > 0) vy = kJumpSpeed;
    s.vel = {t->f.x * s.speed + t->r.x * s.left, vy, t->f.z * s.speed + t->r.z * s.left};
  }

  // Boost timers.
  if (s.timed) {
    s.boostTime += dt;
    if (s.boostTime > s.boostSum) {
      if (!s.button) s.speed /= s.factor;
      s.timed = false;
    }
  }
  if (s.button) {
    // A full 100 lasts 5 seconds. Running dry ends the boost with the same cooldown as a release,
    // even while the finger stays down.
    s.energy = std::max(0.0f, s.energy - 20 * dt);
    if (s.energy <= 0) {
      s.button = false;
      if (!s.timed) s.speed /= s.factor;
      s.cooldown = 1;
    }
  }
  if (s.cooldown > 0) s.cooldown -= dt;
  if (s.jump > 0) s.jump -= dt;

  ++s.frames;
}

}  // namespace tilefall
