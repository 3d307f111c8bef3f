/*
 * Draws a smoothed frame time in the top left corner of the screen. onFrame moves the average a
 * tenth of the way to the newest frame time, and the overlay pass registered in onCreate prints
 * it. That pass captures `this`, so onDestroy must remove it before the component is gone.
 */
#include "game/effects/fps.hpp"

#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/ui_system.hpp"

namespace tilefall {

std::string_view FPS::Format(float deltaTime, char* buffer, std::size_t size) {
  const double ms = static_cast<double>(deltaTime) * 1000.0;
  const double fps = 1.0 / static_cast<double>(deltaTime);  // infinite before the first frame
  // 0.02 s prints as "20.0 ms (50 fps)". snprintf returns the length of the untruncated text, so
  // the view is capped at size - 1; `size` must be at least 1.
  const int n = std::snprintf(buffer, size, "%.1f ms (%.0f fps)", ms, fps);
  return n < 0 ? std::string_view{} : std::string_view(buffer, std::min(static_cast<std::size_t>(n), size - 1));
}

void FPS::onCreate() {
  eng::UiSystem::of(engine()).overlay().addPass(*this, [this](eng::UiOverlay& o) { OnGUI(o); });
}

void FPS::onDestroy() {
  if (auto* ui = engine().system<eng::UiSystem>()) ui->overlay().removePasses(*this);
}

// Real time, so it keeps running while the game is paused.
void FPS::onFrame() { deltaTime += (engine().time().unscaledDeltaTime - deltaTime) * 0.1f; }

void FPS::OnGUI(eng::UiOverlay& overlay) {
  const int w = engine().screenWidth(), h = engine().screenHeight();
  const int f = FontSize(h);
  eng::LabelStyle style;
  style.alignment = eng::TextAlign::UpperLeft;
  style.fontSize = f;
  style.color = eng::Color::black();
  // Format returns a view into text_, which lives as long as the component.
  overlay.label({0, 0, static_cast<float>(w), static_cast<float>(f)}, Format(deltaTime, text_, sizeof text_), style);
}

void AddFrameRateOverlay(eng::Engine& engine) {
  eng::SceneObject& o = engine.createObject("FPS");
  o.markSurvivesSceneLoad();
  o.addComponent<FPS>();
}

}  // namespace tilefall
