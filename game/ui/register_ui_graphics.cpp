#include "engine/core/template.hpp"
#include "game/register_components.hpp"
#include "game/ui/custom_images.hpp"
#include "game/ui/scroll_circle.hpp"

namespace tilefall {

// Custom graphics and the joystick controls that templates may carry.
void registerUiGraphicsComponents() {
  auto& r = eng::componentRegistry();
  r.add<CircleImage>("CircleImage");
  r.add<SpriteMeshImage>("SpriteMeshImage");
  r.add<TransparencyImage>("TransparencyImage");
  r.add<PreciseImage>("PreciseImage");
  r.add<ScrollCircle>("ScrollCircle");
  r.add<ScrollPos>("ScrollPos");
}

}  // namespace tilefall
