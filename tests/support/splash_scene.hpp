#pragma once
// The splash as its scene lays it out: a logo and a caption under the object
// carrying the splash component, top level in `engine`.

#include "engine/core/engine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/boot/splash.hpp"

namespace testsupport {

inline tilefall::Splash& MakeSplash(eng::Engine& engine) {
  eng::SceneObject& root = engine.createObject("Splash");
  auto& logo = engine.createObject("Logo", &root).addComponent<eng::Image>();
  auto& caption = engine.createObject("Caption", &root).addComponent<eng::Text>();
  tilefall::Splash& s = root.addComponent<tilefall::Splash>();
  s.image.reset(&logo);
  s.text.reset(&caption);
  return s;
}

}  // namespace testsupport
