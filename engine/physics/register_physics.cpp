// The physics components that templates may name.
#include "engine/core/template.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joints.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/polygon2d.hpp"

namespace eng {

// Each string is the key its type is registered under. Renaming a class leaves the key as it is,
// while changing a string changes the name that templates have to use.
void registerPhysicsComponents() {
  ComponentRegistry& r = componentRegistry();
  r.add<PhysicsBody>("PhysicsBody");
  r.add<BoxShape>("BoxShape");
  r.add<SphereShape>("SphereShape");
  r.add<CapsuleShape>("CapsuleShape");
  r.add<MeshShape>("MeshShape");
  r.add<HingeJoint>("HingeJoint");
  r.add<ConeTwistJoint>("ConeTwistJoint");
  r.add<PolygonShape2D>("PolygonShape2D");
}

}  // namespace eng
