#include "engine/core/template.hpp"
#include "game/register_components.hpp"

namespace tilefall {

// Component types of this folder that templates may name.
void registerRaceCoreComponents() {}

}  // namespace tilefall
