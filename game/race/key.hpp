#pragma once
// The level's key: like a diamond, but pays a key, gives no energy and
// counts for no task. Placed by Level::CreateKey.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace tilefall {

class Player;

class Key : public eng::Component {
 public:
  eng::Ref<Player> player;

  void onStart() override;
  void onTriggerEnter(eng::Collider& other) override;
  void MoveEnd();

 private:
  bool ended_ = false;
};

}  // namespace tilefall
