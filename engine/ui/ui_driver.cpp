/*
 * Turns scene paths and screen points into scripted presses, moves and releases. Lookups bring the
 * layout up to date first, then read a rectangle or raycast. Gestures are only queued here, by
 * frame number, and play as the engine polls its input in later frames.
 */
#include "engine/ui/ui_driver.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

UiDriver::UiDriver(Engine& engine) : engine_(engine) {
  Input& in = engine_.input();
  if (!in.source()) {
    auto s = std::make_shared<ScriptedInput>();
    // The raw pointer is taken before the move hands ownership to the input.
    input_ = s.get();
    in.setSource(std::move(s));
  } else {
    input_ = dynamic_cast<ScriptedInput*>(in.source());
    if (!input_) log::warning("UI driver: the engine's input is not scripted; gestures are ignored");
  }
}

std::optional<Vec2> UiDriver::screenPointOf(std::string_view path) const {
  const SceneObject* o = engine_.find(path);
  const RectLayout* l = o ? o->getComponent<RectLayout>() : nullptr;
  if (!l) return std::nullopt;
  if (auto* ui = engine_.system<UiSystem>()) ui->updateLayout();
  Vec3 c[4];
  l->worldCorners(c);
  // The midpoint of two opposite corners is the centre even when the element is rotated.
  return Vec2{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

SceneObject* UiDriver::hitAt(Vec2 p) const {
  auto* ui = engine_.system<UiSystem>();
  if (!ui) return nullptr;
  ui->updateLayout();
  Graphic* g = ui->raycast(p);
  return g ? &g->sceneObject() : nullptr;
}

bool UiDriver::tap(std::string_view path) {
  const auto p = screenPointOf(path);
  if (!p) {
    log::warning("UI driver: no active element " + std::string(path));
    return false;
  }
  tapAt(*p);
  return true;
}

void UiDriver::tapAt(Vec2 p) {
  if (input_) input_->tap(p);
}

bool UiDriver::drag(std::string_view path, Vec2 delta, int frames) {
  const auto p = screenPointOf(path);
  if (!p) {
    log::warning("UI driver: no active element " + std::string(path));
    return false;
  }
  dragAt(*p, *p + delta, frames);
  return true;
}

void UiDriver::dragAt(Vec2 from, Vec2 to, int frames) {
  if (!input_) return;
  // At least one move, which also keeps the division below from dividing by zero.
  frames = std::max(1, frames);
  // The next frame polls with the next frame number; one step per frame after the press.
  const std::int64_t first = static_cast<std::int64_t>(engine_.time().frameCount) + 1;
  input_->at(first, [from](ScriptedInput& s) { s.press(from); });
  for (int k = 1; k <= frames; ++k) {
    // Computed from the start each time, so rounding does not add up and the last step lands on
    // `to`: 0 to 100 in 4 frames gives 25, 50, 75, 100.
    const Vec2 at = from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames));
    input_->at(first + k, [at](ScriptedInput& s) { s.move(at); });
  }
  // With frameCount 10 and 4 frames: press in 11, moves in 12 to 15, release in 16.
  input_->at(first + frames + 1, [](ScriptedInput& s) { s.release(); });
}

}  // namespace eng
