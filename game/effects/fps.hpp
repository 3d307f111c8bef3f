#pragma once
// A diagnostic overlay: the smoothed frame time and frame rate in the top
// left corner, in black, as an immediate-mode label (no scene objects).

#include <string_view>

#include "engine/core/component.hpp"

namespace eng {
class Engine;
class UiOverlay;
}  // namespace eng

namespace tilefall {

class FPS : public eng::Component {
 public:
  float deltaTime = 0;  // smoothed frame duration, seconds of real time

  // 2 % of the screen height, rounded down: the label's font size and height.
  static int FontSize(int screenHeight) { return screenHeight * 2 / 100; }
  // "16.7 ms (60 fps)" for a deltaTime of 1/60; writes into `buffer` and returns the text.
  static std::string_view Format(float deltaTime, char* buffer, std::size_t size);

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;
  void OnGUI(eng::UiOverlay& overlay);

 private:
  char text_[64] = {};
};

// Puts the overlay on an object that survives scene changes (the executable's --fps).
void AddFrameRateOverlay(eng::Engine& engine);

}  // namespace tilefall
