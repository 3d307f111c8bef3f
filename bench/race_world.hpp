#pragma once
// A world shaped like a race, as plain data: 10 ragdolls of 11 bodies (10
// joints each) on a track of 300 tiles with 20 pads, and two sheets of 81
// balls over the finish plate, frozen for the first half of 2400 steps and
// loose for the second. The physics benchmarks build it through our layer
// and on Bullet alone; the race benchmark steps it beside a real race.

#include <cmath>
#include <vector>

#include "engine/core/math.hpp"

namespace benchrace {

using eng::Quat;
using eng::Vec3;

constexpr int kSteps = 2400;
constexpr int kRelease = kSteps / 2;
constexpr int kTiles = 300;
constexpr int kRunners = 10;
constexpr float kTileLength = 1.5f;
constexpr float kCellSize = 16;  // as PhysicsSettings

// ---------------------------------------------------------------- the race

struct Pose {
  Vec3 p;
  Quat q;
  Vec3 apply(Vec3 v) const { return p + q * v; }
};

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };
enum class JointKind { None, Cone, Hinge };

struct Bone {
  const char* name;
  int parent;  // index into the bones, -1: the runner's root
  Vec3 at;     // in the runner's frame
  Shape shape;
  Vec3 size;  // box: edges; sphere: x = radius; capsule: x = radius, y = full length
  float mass;
  JointKind joint;
  Vec3 anchor;  // in the bone's frame
  Vec3 axis;
  Vec3 limits;  // cone: swing1, swing2, twist; hinge: lower, upper
};

// A T-posed runner, hips one unit above the track.
const Bone kBones[] = {
    // The main body: a capsule from the knees to the chest that carries the
    // runner, the limbs swinging from it.
    {"hips", -1, {0, 1.0f, 0}, Shape::CapsuleY, {0.22f, 1.5f, 0}, 3, JointKind::None, {}, {}, {}},
    {"spine", 0, {0, 1.35f, 0}, Shape::Box, {0.34f, 0.4f, 0.2f}, 3, JointKind::Cone, {0, -0.2f, 0}, {0, 1, 0}, {30, 30, 20}},
    {"head", 1, {0, 1.72f, 0}, Shape::Sphere, {0.13f, 0, 0}, 1, JointKind::Cone, {0, -0.17f, 0}, {0, 1, 0}, {30, 30, 30}},
    {"armL", 1, {-0.33f, 1.5f, 0}, Shape::CapsuleX, {0.06f, 0.3f, 0}, 1, JointKind::Cone, {0.15f, 0, 0}, {-1, 0, 0}, {60, 60, 30}},
    {"forearmL", 3, {-0.63f, 1.5f, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, 0.7f, JointKind::Hinge, {0.15f, 0, 0}, {0, 1, 0}, {0, 120, 0}},
    {"armR", 1, {0.33f, 1.5f, 0}, Shape::CapsuleX, {0.06f, 0.3f, 0}, 1, JointKind::Cone, {-0.15f, 0, 0}, {1, 0, 0}, {60, 60, 30}},
    {"forearmR", 5, {0.63f, 1.5f, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, 0.7f, JointKind::Hinge, {-0.15f, 0, 0}, {0, 1, 0}, {-120, 0, 0}},
    {"thighL", 0, {-0.1f, 0.69f, 0}, Shape::CapsuleY, {0.08f, 0.42f, 0}, 1.5f, JointKind::Cone, {0, 0.21f, 0}, {0, -1, 0}, {45, 45, 20}},
    {"shinL", 7, {-0.1f, 0.27f, 0}, Shape::CapsuleY, {0.06f, 0.42f, 0}, 1, JointKind::Hinge, {0, 0.21f, 0}, {1, 0, 0}, {-120, 0, 0}},
    {"thighR", 0, {0.1f, 0.69f, 0}, Shape::CapsuleY, {0.08f, 0.42f, 0}, 1.5f, JointKind::Cone, {0, 0.21f, 0}, {0, -1, 0}, {45, 45, 20}},
    {"shinR", 9, {0.1f, 0.27f, 0}, Shape::CapsuleY, {0.06f, 0.42f, 0}, 1, JointKind::Hinge, {0, 0.21f, 0}, {1, 0, 0}, {-120, 0, 0}},
};
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

struct Race {
  struct Box {
    Pose pose;
    Vec3 size;
    bool track;  // a tile on the "Cube" layer
  };
  std::vector<Box> statics;  // tiles, then the finish plate
  std::vector<Box> pads;     // triggers
  std::vector<Vec3> balls;   // world centres
  struct Runner {
    Pose start;
    float speed;
    float lane;  // offset across the track
  };
  std::vector<Runner> runners;
  float ballRadius = 0.2f;  // in a sheet 0.5 apart: hanging side by side, not pressed together
};

inline Race makeRace() {
  Race r;
  Vec3 p{0, 0, 0};
  for (int i = 0; i < kTiles; ++i) {
    // Level tiles, each a step below the last (a runner pressed onto the
    // track drops onto the next tile rather than catching on its edge),
    // winding gently left and right.
    const float yaw = 20 * std::sin(i / 40.0f);
    const Quat q = Quat::euler(0, yaw, 0);
    const Vec3 forward = q * Vec3::forward();
    const Vec3 centre = p + forward * (kTileLength / 2);
    r.statics.push_back({{centre, q}, {6, 0.5f, kTileLength}, true});
    if (i % 15 == 7) r.pads.push_back({{centre + q * Vec3{0, 0.45f, 0}, q}, {3, 0.4f, 1}, false});
    if (i % 5 == 0 && i / 5 < kRunners) {
      const int k = i / 5;
      const Quat heading = Quat::euler(0, yaw, 0);
      // Five lanes; nearly the same speed, so that the field stays spread
      // and only a few overtake (and bump) on the way.
      const float lane = (k % 5 - 2) * 1.1f;
      r.runners.push_back({{centre + q * Vec3{lane, 0.25f, 0}, heading}, 17 + 0.15f * (k % 3 - 1), lane});
    }
    p += forward * kTileLength + Vec3{0, -0.05f, 0};
  }
  // The finish plate, level, and the two sheets of balls hanging just above it.
  const Quat heading = Quat::euler(0, 20 * std::sin(kTiles / 40.0f), 0);
  const Pose plate{p + heading * Vec3{0, -0.25f, 7}, heading};
  r.statics.push_back({plate, {12, 0.5f, 14}, false});
  for (int g = 0; g < 2; ++g)
    for (int a = 0; a < 9; ++a)
      for (int j = 0; j < 9; ++j)
        r.balls.push_back(plate.apply(Vec3{a * 0.5f - 2, 0.5f, -0.5f * j + 2 + g * 5.0f - 4}));
  return r;
}

// The game's ground rule for a runner: along the tile under it at its
// speed, pressed onto the track, and steered back toward its lane (the
// player's drag, in the game); left to fall where there is no tile.
inline Vec3 groundVelocity(Vec3 current, Vec3 position, float speed, float lane, Vec3 tileCentre, Vec3 tileForward,
                    Vec3 tileRight) {
  const float vy = current.y > -15 ? -15 : (current.y >= -20 ? current.y : -20);
  const float side = eng::clampf((lane - eng::dot(position - tileCentre, tileRight)) * 3, -4, 4);
  return {tileForward.x * speed + tileRight.x * side, vy, tileForward.z * speed + tileRight.z * side};
}

}  // namespace benchrace
