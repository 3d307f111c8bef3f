#pragma once
// A diamond on the track: spins until the human runner takes it, then rides
// up with the runner for 0.2 s and pays a diamond and 10 boost energy.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace tilefall {

class Player;

class Diamond : public eng::Component {
 public:
  // The runner that took the diamond; none while it waits.
  eng::Ref<Player> player;

  void onStart() override;
  void onTriggerEnter(eng::Collider& other) override;
  // End of the rise: pay, sound, effect, destroy.
  void MoveEnd();

 private:
  bool ended_ = false;
};

}  // namespace tilefall
