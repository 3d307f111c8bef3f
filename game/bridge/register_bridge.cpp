/*
 * Registers the host message component with the engine's registry under its name.
 */
#include "engine/core/template.hpp"
#include "game/bridge/android_helper.hpp"
#include "game/register_components.hpp"

namespace tilefall {

void registerBridgeComponents() { eng::componentRegistry().add<AndroidHelper>("AndroidHelper"); }

}  // namespace tilefall
