#pragma once
// The race-shaped world (race_world.hpp) as a plain Bullet program would
// build it: Bullet's default collision configuration, dispatcher, broadphase
// and solver (10 iterations), world gravity, one rigid body per tile, joints
// that switch off collisions between the two bodies they join, one thread.
// None of our layer's filters or settings: it is the yardstick a race frame
// is measured against.

#include <memory>

namespace benchrace {

class PlainBulletRace {
 public:
  PlainBulletRace();
  ~PlainBulletRace();
  PlainBulletRace(const PlainBulletRace&) = delete;
  PlainBulletRace& operator=(const PlainBulletRace&) = delete;

  // One 1/60 s step: the runners' ground rays and velocities, then Bullet.
  void step();
  // Seconds per step of a whole race (2400 steps) in a fresh world.
  static double secondsPerStep();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace benchrace
