/*
 * Registers the DestroyMe component with the engine under the name "DestroyMe".
 */
#include "engine/core/template.hpp"
#include "game/core/object_pool.hpp"
#include "game/register_components.hpp"

namespace tilefall {

void registerCoreComponents() { eng::componentRegistry().add<DestroyMe>("DestroyMe"); }

}  // namespace tilefall
