/*
 * Registers the two boot components under the names "Main" and "Splash" in the shared component
 * registry.
 */
#include "engine/core/template.hpp"
#include "game/boot/main_boot.hpp"
#include "game/boot/splash.hpp"
#include "game/register_components.hpp"

namespace tilefall {

void registerBootComponents() {
  eng::componentRegistry().add<Main>("Main");
  eng::componentRegistry().add<Splash>("Splash");
}

}  // namespace tilefall
