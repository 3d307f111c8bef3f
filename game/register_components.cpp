/*
 * Runs every subsystem's registration in a fixed order, once per process; the flag is set first,
 * so repeated calls return at once.
 */
#include "game/register_components.hpp"

namespace tilefall {

void registerGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerCoreComponents();
  registerBootComponents();
  registerRaceCoreComponents();
  registerTrackComponents();
  registerUiComponents();
  registerMetaComponents();
  registerBridgeComponents();
  registerUiGraphicsComponents();
  registerEffectsComponents();
}

}  // namespace tilefall
