#pragma once

namespace tilefall {

// Makes every game component type available to templates and scenes.
// Each subsystem folder keeps its own list (register_*.cpp).
void registerGameComponents();

void registerCoreComponents();
void registerBootComponents();
void registerRaceCoreComponents();
void registerTrackComponents();
void registerUiComponents();
void registerMetaComponents();
void registerBridgeComponents();
void registerUiGraphicsComponents();
void registerEffectsComponents();

}  // namespace tilefall
