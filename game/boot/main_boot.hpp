#pragma once
// The boot component of the scene "Main": prepares the device settings and
// the data on creation, then starts the game before its first frame.

#include "engine/core/component.hpp"

namespace tilefall {

class Main : public eng::Component {
 public:
  void onCreate() override;
  void onStart() override;
  void onFrame() override;
};

}  // namespace tilefall
