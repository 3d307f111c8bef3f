#pragma once
// Added to every bone of the human runner: a bone touching another runner
// pushes that runner away (harder while boosted).

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace tilefall {

class Player;

class Hips : public eng::Component {
 public:
  // The runner this bone belongs to; found before the first frame.
  eng::Ref<Player> player;

  void onStart() override;
  void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace tilefall
