#pragma once
// ADAPTER: the two physics queries the runners need, written to the
// interface expected of engine/physics. Kept in one place so that the
// runner code does not depend on how the physics layer spells them.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class PhysicsBody;
class SceneObject;
}  // namespace eng

namespace tilefall::racephysics {

// The scene object of the first collider on the layers of `mask` hit by a
// ray from `from` straight down, at most `length` long; null when none.
eng::SceneObject* RaycastDown(eng::Vec3 from, float length, std::uint32_t mask);

// Every physics body under `root` (itself included), active ones, tree order.
void CollectBodies(eng::SceneObject& root, std::vector<eng::Ref<eng::PhysicsBody>>& out);

}  // namespace tilefall::racephysics
