#pragma once
// A player's hand on the screen for the race tests: keeps the runner in the
// middle of its tile by dragging sideways, climbs while airborne, and, when
// asked, drops off the side onto a lower stretch of track that lies straight
// across (a switchback's next leg). Only the input layer is used.

#include <algorithm>
#include <cmath>

#include "engine/core/input.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/race/cube.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"

namespace tracktest {

class Steering {
 public:
  explicit Steering(eng::ScriptedInput& in) : in_(in) {}
  bool shortcuts = false;

  // Call once before each frame.
  void frame(const tilefall::Player& h, const tilefall::Level& level) {
    if (h.isOver) {
      if (held_) in_.release();
      held_ = false;
      return;
    }
    if (!held_) {
      pos_ = {start_, 300};
      start_ = 270;
      in_.press(pos_);
      held_ = true;
      return;
    }
    eng::Vec2 d{};
    const eng::SceneObject* target = h.targetDir.get();
    const eng::Vec3 p = h.Position();
    if (h.isExitCube) {
      if (h.upSpeed < 100) d.y = std::min(60.0f, (100 - h.upSpeed) / 0.5f);
      if (std::abs(h.leftSpeed) > 0.5f) d.x = std::clamp(-h.leftSpeed / 0.8f, -60.0f, 60.0f);
    } else if (target) {
      if (dropping_ && eng::dot(goal_ - p, across_) < 0.3f) dropping_ = false;
      if (!dropping_ && shortcuts && Look(h, level, *target)) {
        // Room for a long drag: start again from the far side of the screen.
        in_.release();
        held_ = false;
        start_ = eng::dot(across_, target->right()) > 0 ? 40.0f : 500.0f;
        return;
      }
      // Sideways speed is along the steering tile's right axis, which turns
      // round when the runner lands on a leg running the other way.
      const eng::Vec3 r = target->right();
      const float want = dropping_ ? 50 * eng::dot(across_, r)
                                   : std::clamp(-5.0f * eng::dot(p - target->position(), r), -50.0f, 50.0f);
      d.x = want / 1.2f;
    }
    pos_ = pos_ + d;
    if (pos_.x < 30 || pos_.x > 510 || pos_.y < 30 || pos_.y > 930) {
      in_.release();
      held_ = false;
      return;
    }
    in_.move(pos_);
  }

 private:
  // A main-path tile well ahead lying straight across on a straight leg
  // running the other way, with straight track still ahead of the runner.
  bool Look(const tilefall::Player& h, const tilefall::Level& level, const eng::SceneObject& t) {
    const int mainCount = level.cubeList2 ? static_cast<int>(level.cubeList2->size()) : 0;
    const tilefall::Cube* ahead = level.GetCube(h.id + 3, true);
    if (!ahead || eng::dot(ahead->sceneObject().forward(), t.forward()) < 0.99f) return false;
    int best = h.id + 12;
    const tilefall::Cube* found = nullptr;
    for (float s : {1.0f, -1.0f})
      for (float dist = 4; dist <= 14; dist += 1) {
        eng::RaycastHit hit;
        const eng::Vec3 from = h.Position() + t.right() * (s * dist) + t.forward() * 1.5f;
        if (!eng::raycast(from, {0, -1, 0}, 6, hit, eng::layers::mask("Cube"))) continue;
        const auto* c = hit.sceneObject->getComponent<tilefall::Cube>();
        if (!c || c->id <= best || c->id >= mainCount - 4) continue;
        const tilefall::Cube* on = level.GetCube(c->id + 3, true);
        const eng::Vec3 f = t.forward();
        if (eng::dot(c->sceneObject().forward(), f) > -0.95f || !on || eng::dot(on->sceneObject().forward(), f) > -0.95f)
          continue;
        best = c->id;
        found = c;
      }
    if (!found) return false;
    // Aim at the middle of that leg, straight across.
    const eng::SceneObject& g = found->sceneObject();
    const eng::Vec3 side = t.right() * (eng::dot(g.position() - h.Position(), t.right()) > 0 ? 1.0f : -1.0f);
    across_ = side;
    goal_ = h.Position() + side * eng::dot(g.position() - h.Position(), side);
    dropping_ = true;
    return true;
  }

  eng::ScriptedInput& in_;
  eng::Vec2 pos_{270, 300};
  bool held_ = false;
  float start_ = 270;
  bool dropping_ = false;
  eng::Vec3 goal_{}, across_{};
};

}  // namespace tracktest
