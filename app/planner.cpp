#include "app/planner.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace tilefall {
namespace {

constexpr int kGroundHorizon = 90;  // frames a ground move is tried for
constexpr int kAirHorizon = 120;
constexpr int kLandingWait = 240;   // frames a move still in the air is followed until it lands
constexpr int kSkateMax = 60;
constexpr int kSkateStep = 3;
constexpr float kLanes[] = {0.0f, -0.8f, 0.8f, -1.6f, 1.6f, -2.4f, 2.4f};
constexpr float kTurns[] = {0.0f, -30.0f, 30.0f, -60.0f, 60.0f, -100.0f, 100.0f};
constexpr float kUps[] = {100.0f, 0.0f, -25.0f};

eng::Vec3 flat(eng::Vec3 v) { return eng::Vec3{v.x, 0, v.z}.normalized(); }

}  // namespace

void Planner::tick(Move& m) {
  if (m.kind == Move::Skate && m.frames > 0) --m.frames;
}

void Planner::control(const RunnerState& s, const Move& m, float& wantLeft, float& wantUp) const {
  wantLeft = 0;
  wantUp = 0;
  if (s.air) {
    if (m.kind == Move::Air) {
      wantLeft = m.turn;
      wantUp = m.up;
    } else {
      wantUp = m.airUp;
    }
    return;
  }
  const ModelBox* t = model_.tile(s.target);
  if (!t) return;
  if (m.kind == Move::Skate && m.frames > 0) {
    // Only across tiles that lie across the skate: on the turns of a
    // switchback the sideways push would carry the runner along the turn.
    const float d = eng::dot(m.dir, t->r);
    if (std::fabs(d) > 0.8f && !t->turn) wantLeft = d > 0 ? 50.0f : -50.0f;
    return;
  }
  // Hold a lane of the tile under the runner (the tile steered by, past the edge).
  const ModelBox* under = model_.probe(s.pos, RaceModel::kProbe);
  const ModelBox* ref = under && under->tile >= 0 ? under : t;
  const float lane = m.kind == Move::Lane ? m.lane : 0.0f;
  const float e = eng::dot(s.pos - ref->c, ref->r) - lane;
  const eng::Vec3 want = ref->r * (-6.0f * e);
  wantLeft = eng::clampf(eng::dot(want, t->r), -50, 50);
}

RaceModel::FingerStep Planner::act(RunnerState& s, const Move& m) const {
  if (m.boost && !s.air && !s.finger.onBoost && !s.button && s.cooldown <= 0 && s.energy > 0) {
    // One finger: lift it from steering, then put it on the button.
    if (s.finger.held) return {RaceModel::FingerStep::Release, {}, false};
    return model_.pressBoost(s);
  }
  float l, u;
  control(s, m, l, u);
  return model_.decide(s, l, u);
}

RunnerState Planner::rollout(RunnerState s, Move m, int frames) const {
  for (int i = 0; i < frames + kLandingWait; ++i) {
    if (s.dead || s.finished || s.blocked) break;
    if (i >= frames && !s.air) break;
    const RaceModel::FingerStep in = act(s, m);
    model_.step(s, in);
    tick(m);
  }
  return s;
}

RunnerState Planner::predict(RunnerState s, Move m, int frames) const {
  for (int i = 0; i < frames && !s.dead && !s.finished; ++i) {
    model_.step(s, act(s, m));
    tick(m);
  }
  return s;
}

float Planner::score(const RunnerState& s, const PlayGoals& goals) const {
  if (s.dead) return -1e6f + static_cast<float>(s.frames);
  float v;
  if (s.finished) {
    // Sooner is better; a flight or a diamond the level still asks for is worth a little time.
    v = 1e5f - 20.0f * static_cast<float>(s.frames);
    if (goals.manner == 0 || (goals.manner == 2) == s.finishedAir) v += 5e4f;
    int place = 1 + goals.arrived;
    for (int i = 0; i < goals.rivalCount; ++i)
      if (goals.rivals[static_cast<std::size_t>(i)] < static_cast<float>(s.frames)) ++place;
    if (place <= goals.place) v += 5e4f;
    if (goals.flights) v += 1500.0f * static_cast<float>(s.flights);
    if (goals.diamonds) v += 600.0f * static_cast<float>(std::popcount(s.diamonds));
    return v;
  }
  // Pressed against the side of a tile, a runner slides down it and falls.
  if (s.blocked) return -5e5f + static_cast<float>(s.frames);
  v = model_.progress(s.id, s.pos);
  // Time over gaps on the ground rules is where the model is least sure.
  v -= static_cast<float>(std::max(0, s.unsupported - 6)) * 1.5f;
  // Ending near an edge leaves no room for the model's errors.
  if (const ModelBox* under = model_.probe(s.pos, RaceModel::kProbe)) {
    const float margin = under->hw - std::fabs(eng::dot(s.pos - under->c, under->r));
    if (margin < 1.2f) v -= (1.2f - margin) * 8;
  } else if (!s.air) {
    v -= 10;
  }
  v += static_cast<float>(std::popcount(s.diamonds)) * (goals.diamonds ? 6.0f : 1.5f);
  if (goals.flights) v += 15.0f * static_cast<float>(s.flights);
  return v;
}

bool Planner::skateWorthTrying(const RunnerState& s, eng::Vec3 dir) const {
  const float here = model_.progress(s.id, s.pos);
  for (float k = 3; k <= 30; k += 1.5f) {
    const eng::Vec3 q = s.pos + dir * k;
    const ModelBox* b = model_.probe(q + eng::Vec3{0, 0.5f, 0}, 16);
    if (b && b->tile >= 0 && b->c.y < s.pos.y - 1 && model_.progressOf(b->tile) > here + 12) return true;
  }
  return false;
}

Move Planner::plan(const RunnerState& real, const PlayGoals& goals, const Move& current) {
  RunnerState s = real;
  model_.settle(s);
  Move best = current;
  float bestScore = -std::numeric_limits<float>::infinity();
  auto consider = [&](const Move& m, float value) {
    if (value > bestScore) {
      bestScore = value;
      best = m;
    }
  };
  // Every ground candidate runs the same number of frames; one still in the
  // air at the end is followed to its landing and pays for the extra time.
  auto judged1 = [&](const RunnerState& end, int horizon) {
    const float extra = static_cast<float>(std::max(0, end.frames - s.frames - horizon)) * RaceModel::kDt;
    return score(end, goals) - extra * end.speed;
  };
  // The real runner lags the model now and then (the ragdoll drags on the
  // hips): a move counts only as well as it does from a little behind and
  // below, so that no move depends on reaching an edge to the centimetre.
  auto behind = [this](RunnerState r) {
    const eng::Vec3 h{r.vel.x, 0, r.vel.z};
    const float l = h.length();
    // (Not back into the side of a step the runner has just left.)
    if (l > 1 && !model_.inside(r.pos - h * (0.4f / l))) r.pos -= h * (0.4f / l);
    // Lower too when over a gap (standing on a tile it cannot be lower).
    float top;
    const ModelBox* under = model_.probe(r.pos, RaceModel::kProbe);
    if (!under || !under->topAt(r.pos.x, r.pos.z, top) || r.pos.y - RaceModel::kHips > top + 0.3f) r.pos.y -= 0.15f;
    return r;
  };
  auto robust = [&](const RunnerState& nominal, const RunnerState& lagging, int frames) {
    const float v = judged1(nominal, frames);
    const float w = judged1(lagging, frames);
    return lagging.dead || lagging.blocked ? std::min(v, w) : v;
  };
  auto judged = [&](const RunnerState& from, const Move& m, int frames) {
    return robust(rollout(from, m, frames), rollout(behind(from), m, frames), frames);
  };

  if (s.air) {
    for (float turn : kTurns)
      for (float up : kUps) {
        Move m;
        m.kind = Move::Air;
        m.turn = turn;
        m.up = up;
        consider(m, judged(s, m, kAirHorizon));
      }
    return best;
  }

  // Skating toward `dir`, stopped after so many frames: tried for every length
  // that ends standing well inside a straight tile of a later part of the
  // track. One that passes over a bend would be carried along it.
  const float here = model_.progress(s.id, s.pos);
  auto skateFamily = [&](eng::Vec3 dir) {
    Move sk;
    sk.kind = Move::Skate;
    sk.dir = dir;
    sk.frames = kSkateMax;
    sk.airUp = -25;
    RunnerState p = s;
    for (int n = 1; n <= kSkateMax; ++n) {
      if (p.dead || p.finished || p.blocked) break;
      model_.step(p, act(p, sk));
      tick(sk);
      const ModelBox* under = model_.probe(p.pos, RaceModel::kProbe);
      if (under && under->turn) break;
      if (n % kSkateStep || !under || under->tile < 0 || model_.progressOf(under->tile) < here + 12 ||
          std::fabs(eng::dot(p.pos - under->c, under->r)) > under->hw - 1.0f)
        continue;
      Move m = sk;
      m.frames = n;
      Move after = sk;
      after.frames = 0;
      consider(m, robust(rollout(p, after, kGroundHorizon - n), rollout(behind(p), after, kGroundHorizon - n),
                         kGroundHorizon));
    }
  };

  // A skate under way is never dropped halfway for want of ambition: that is where it is dangerous.
  const bool skating = current.kind == Move::Skate && current.frames > 0;
  if (skating) consider(current, judged(s, current, kGroundHorizon) + 0.5f);
  // Over the gap between two legs the way back is below the old leg's edge:
  // a skate under way carries on, only its length is chosen again.
  if (skating && !model_.probe(s.pos, RaceModel::kProbe)) {
    skateFamily(current.dir);
    if (bestScore > -1e5f) return best;
  }
  // Near a spring the climb setting after the jump decides where it ends: try a few.
  const bool airMatters = (goals.manner == 2 || goals.flights) && model_.springNear(s.pos, 30);
  // Putting the finger on the button costs two frames of steering: only while
  // standing well inside a tile, never halfway through a skate.
  bool canBoost = goals.boost && !skating && !s.button && !s.finger.onBoost && s.cooldown <= 0 && s.energy >= 20;
  if (canBoost) {
    const ModelBox* under = model_.probe(s.pos, RaceModel::kProbe);
    float top = 0;
    canBoost = under && under->tile >= 0 && under->topAt(s.pos.x, s.pos.z, top) &&
               s.pos.y - top < RaceModel::kHips + 0.4f &&
               std::fabs(eng::dot(s.pos - under->c, under->r)) < under->hw - 1.5f;
  }
  for (int boost = 0; boost <= (canBoost ? 1 : 0); ++boost)
    for (float lane : kLanes)
      for (float up : kUps) {
        if (up != 0 && !airMatters) continue;
        if (lane != 0 && goals.centre) continue;
        Move m;
        m.kind = Move::Lane;
        m.lane = lane;
        m.airUp = up;
        m.boost = boost == 1;
        consider(m, judged(s, m, kGroundHorizon));
      }
  const ModelBox* t = model_.tile(s.target);
  if (!t || !(goals.shortcuts || skating)) return best;
  // Skates start from straight tiles only: across a bend the push follows the bend.
  if (t->turn) return best;
  for (float side : {1.0f, -1.0f}) {
    const eng::Vec3 dir = flat(t->r) * side;
    if (skateWorthTrying(s, dir)) skateFamily(dir);
  }
  return best;
}

}  // namespace tilefall
