/*
 * Adds five effect components to the registry returned by componentRegistry(), each under a string
 * equal to its class name, for templates to refer to.
 */
#include "engine/core/template.hpp"
#include "game/effects/after_images.hpp"
#include "game/effects/fps.hpp"
#include "game/register_components.hpp"

namespace tilefall {

// Visual effects that templates may carry.
void registerEffectsComponents() {
  auto& r = eng::componentRegistry();
  r.add<GhostShadow>("GhostShadow");
  r.add<GhostItem>("GhostItem");
  r.add<AfterImageEffects>("AfterImageEffects");
  r.add<CanYing>("CanYing");
  r.add<FPS>("FPS");
}

}  // namespace tilefall
