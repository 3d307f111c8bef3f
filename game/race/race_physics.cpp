#include "game/race/race_physics.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"

namespace tilefall::racephysics {

eng::SceneObject* RaycastDown(eng::Vec3 from, float length, std::uint32_t mask) {
  eng::RaycastHit hit;
  // Pickups and pads are triggers on other layers; the mask keeps them out, and so does this.
  if (!eng::raycast(from, {0, -1, 0}, length, hit, mask, eng::TriggerHits::Ignore)) return nullptr;
  return hit.sceneObject;
}

void CollectBodies(eng::SceneObject& root, std::vector<eng::Ref<eng::PhysicsBody>>& out) {
  std::vector<eng::PhysicsBody*> found;
  root.getComponentsInChildren(found);
  out.clear();
  out.reserve(found.size());
  for (eng::PhysicsBody* b : found) out.emplace_back(b);
}

}  // namespace tilefall::racephysics
