#pragma once
// A gold coin popped from the human runner for a place gained: rises for
// 0.2 s, then pays one gold and disappears.

#include "engine/core/component.hpp"

namespace tilefall {

class Jinbi : public eng::Component {
 public:
  void onStart() override;

 private:
  void End();
  bool ended_ = false;
};

}  // namespace tilefall
