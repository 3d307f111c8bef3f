#pragma once
// Headless driving of the UI for tests and the autoplay: taps and drags on
// UI elements found by their scene path, played through a scripted input
// source, so they take the same road as a finger (input layer, raycast,
// panel groups, event routing). A tap on an element hidden behind another
// reaches the one on top, as it would on a phone.
//
// The driver uses the engine's ScriptedInput, installing one when the engine
// has no input source. One gesture at a time: wait until idle() before the next.

#include <optional>
#include <string_view>

#include "engine/core/engine.hpp"

namespace eng {

class UiDriver {
 public:
  explicit UiDriver(Engine& engine);

  // False when the engine's input comes from another kind of source.
  bool ready() const { return input_ != nullptr; }
  ScriptedInput* input() const { return input_; }
  bool idle() const { return !input_ || input_->idle(); }

  // Centre of an active element's rectangle in screen pixels; none when no
  // active element has that path.
  std::optional<Vec2> screenPointOf(std::string_view path) const;
  // What a pointer at this point would reach (the raycast target's object).
  SceneObject* hitAt(Vec2 screenPoint) const;

  // Press in the next frame, release in the one after. False (and a warning) when the element is missing.
  bool tap(std::string_view path);
  void tapAt(Vec2 screenPoint);
  // Press on the element, move by `screenDelta` over `frames` frames, release in the frame after.
  bool drag(std::string_view path, Vec2 screenDelta, int frames = 10);
  void dragAt(Vec2 from, Vec2 to, int frames = 10);

 private:
  Engine& engine_;
  ScriptedInput* input_ = nullptr;  // owned by the engine's input
};

}  // namespace eng
