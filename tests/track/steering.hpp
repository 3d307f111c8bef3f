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
    if (h.isExitCube) {
      goal_ = -1;
      if (h.upSpeed < 100) d.y = std::min(60.0f, (100 - h.upSpeed) / 0.5f);
      if (std::abs(h.leftSpeed) > 0.5f) d.x = std::clamp(-h.leftSpeed / 0.8f, -60.0f, 60.0f);
    } else if (goal_ >= 0 && !Under(h)) {
      d.x = 50 * side_ / 1.2f;  // over the gap between the legs: keep going
    } else if (const tilefall::Cube* under = Under(h)) {
      const eng::SceneObject& t = under->sceneObject();
      const eng::Vec3 p = h.Position();
      if (goal_ >= 0 && under->id >= goal_) goal_ = -1;
      if (goal_ < 0 && shortcuts) {
        Look(h, level, t);
        if (goal_ >= 0) {
          // Room for a long drag: start again from the far side of the screen.
          in_.release();
          held_ = false;
          start_ = side_ > 0 ? 40.0f : 500.0f;
          return;
        }
      }
      float want;
      if (goal_ >= 0) {
        want = 50 * side_;
      } else {
        want = std::clamp(-5.0f * eng::dot(p - t.position(), t.right()), -50.0f, 50.0f);
      }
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
  static const tilefall::Cube* Under(const tilefall::Player& h) {
    eng::RaycastHit hit;
    if (!eng::raycast(h.Position(), {0, -1, 0}, 5, hit, eng::layers::mask("Cube"))) return nullptr;
    return hit.sceneObject->getComponent<tilefall::Cube>();
  }

  // A main-path tile well ahead lying straight across, a little lower.
  void Look(const tilefall::Player& h, const tilefall::Level& level, const eng::SceneObject& t) {
    const int mainCount = level.cubeList2 ? static_cast<int>(level.cubeList2->size()) : 0;
    // Only with a few straight tiles still ahead: a drag across takes a moment.
    const tilefall::Cube* ahead = level.GetCube(h.id + 3, true);
    if (!ahead || eng::dot(ahead->sceneObject().forward(), t.forward()) < 0.99f) return;
    int best = h.id + 12;
    for (float s : {1.0f, -1.0f})
      for (float dist = 4; dist <= 14; dist += 1) {
        eng::RaycastHit hit;
        const eng::Vec3 from = h.Position() + t.right() * (s * dist) + t.forward() * 1.5f;
        if (!eng::raycast(from, {0, -1, 0}, 6, hit, eng::layers::mask("Cube"))) continue;
        const auto* c = hit.sceneObject->getComponent<tilefall::Cube>();
        if (!c || c->id <= best || c->id >= mainCount - 4) continue;
        // A straight leg running the other way, not its ends at a turn.
        const tilefall::Cube* on = level.GetCube(c->id + 3, true);
        const eng::Vec3 f = t.forward();
        if (eng::dot(c->sceneObject().forward(), f) > -0.95f || !on || eng::dot(on->sceneObject().forward(), f) > -0.95f)
          continue;
        {
          best = c->id;
          goal_ = c->id - 2;
          side_ = s;
        }
      }
  }

  eng::ScriptedInput& in_;
  eng::Vec2 pos_{270, 300};
  bool held_ = false;
  float start_ = 270;
  int goal_ = -1;
  float side_ = 1;
};

}  // namespace tracktest
