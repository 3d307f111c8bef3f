// Registers the engine's own component types with the template registry.
// Each engine module adds its registration call here.
#include "engine/audio/audio.hpp"
#include "engine/render/renderers.hpp"

namespace eng {
void registerUiComponents();  // engine/ui/register_ui.cpp
}

namespace eng {

void registerPhysicsComponents();  // engine/physics/register_physics.cpp

void registerEngineComponents() {
  registerPhysicsComponents();
  registerRenderComponents();
  registerAudioComponents();
  registerUiComponents();
}

}  // namespace eng
