#include "game/boot/main_boot.hpp"

#include "engine/core/engine.hpp"

namespace tilefall {

void Main::onCreate() {
  eng::Engine& e = engine();
  e.input().multiTouchEnabled = false;
  e.time().targetFrameRate = 60;
}

void Main::onStart() {}

void Main::onFrame() {}

}  // namespace tilefall
