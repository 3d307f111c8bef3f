// Physics components described in templates.

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/polygon2d.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// Builds a whole rig from JSON, reads the fields back through the getters, then runs a frame to
// see that the joints, bodies and mesh made this way really take part in the simulation.
TEST_F(PhysicsTest, ComponentsReadTheirFieldsFromTemplates) {
  eng::Template t;
  t.path = "Prefabs/Test";
  t.root = nlohmann::json::parse(R"({
    "name": "rig",
    "children": [
      {"name": "hips", "position": [0, 1, 0], "components": [
        {"type": "PhysicsBody", "mass": 3, "drag": 0.5, "angularDrag": 2, "kinematic": true, "useGravity": false},
        {"type": "CapsuleShape", "radius": 0.2, "height": 1, "direction": 0, "center": [0, 0.1, 0], "friction": 0.2}]},
      {"name": "thigh", "position": [0, 0.5, 0], "components": [
        {"type": "PhysicsBody"},
        {"type": "BoxShape", "size": [0.2, 0.5, 0.2], "bounciness": 0.5},
        {"type": "ConeTwistJoint", "connectedBody": {"ref": "hips"}, "anchor": [0, 0.25, 0], "axis": [0, -1, 0],
         "swingAxis": [1, 0, 0], "swingLimit1": 20, "swingLimit2": 30, "twistLimit": 10}]},
      {"name": "shin", "position": [0, 0, 0], "components": [
        {"type": "PhysicsBody", "freezeRotation": true},
        {"type": "SphereShape", "radius": 0.3, "trigger": true},
        {"type": "HingeJoint", "connectedBody": {"ref": "thigh"}, "axis": [1, 0, 0],
         "useLimits": true, "lowerLimit": -10, "upperLimit": 100}]},
      {"name": "ramp", "components": [
        {"type": "MeshShape", "vertices": [[0, 0, 0], [4, 0, 0], [0, 0, 4]], "triangles": [0, 1, 2]}]},
      {"name": "button", "components": [
        {"type": "PolygonShape2D", "points": [[0, 0], [1, 0], [0, 1]], "offset": [2, 0]}]}
    ]})");
  eng::SceneObject* rig = engine.instantiate(&t);
  ASSERT_NE(rig, nullptr);

  auto* hips = rig->find("hips")->getComponent<eng::PhysicsBody>();
  ASSERT_NE(hips, nullptr);
  // Compared exactly, since a field should arrive as the float nearest to the number in the
  // template.
  EXPECT_EQ(hips->mass(), 3);
  EXPECT_EQ(hips->drag(), 0.5f);
  EXPECT_EQ(hips->angularDrag(), 2);
  EXPECT_TRUE(hips->isKinematic());
  EXPECT_FALSE(hips->useGravity());
  auto* capsule = rig->find("hips")->getComponent<eng::CapsuleShape>();
  EXPECT_EQ(capsule->radius(), 0.2f);
  EXPECT_EQ(capsule->height(), 1);
  EXPECT_EQ(capsule->direction(), 0);
  EXPECT_EQ(capsule->center(), (Vec3{0, 0.1f, 0}));
  EXPECT_EQ(capsule->friction(), 0.2f);

  auto* box = rig->find("thigh")->getComponent<eng::BoxShape>();
  EXPECT_EQ(box->size(), (Vec3{0.2f, 0.5f, 0.2f}));
  EXPECT_EQ(box->bounciness(), 0.5f);
  auto* cone = rig->find("thigh")->getComponent<eng::ConeTwistJoint>();
  // The reference names an object, but the joint has to end up holding the PhysicsBody on it.
  EXPECT_EQ(cone->connectedBody(), hips);
  EXPECT_EQ(cone->anchor(), (Vec3{0, 0.25f, 0}));
  EXPECT_EQ(cone->axis(), (Vec3{0, -1, 0}));
  EXPECT_EQ(cone->swingAxis(), (Vec3{1, 0, 0}));
  EXPECT_EQ(cone->swingLimit1(), 20);
  EXPECT_EQ(cone->swingLimit2(), 30);
  EXPECT_EQ(cone->twistLimit(), 10);

  EXPECT_TRUE(rig->find("shin")->getComponent<eng::SphereShape>()->isTrigger());
  auto* hinge = rig->find("shin")->getComponent<eng::HingeJoint>();
  EXPECT_EQ(hinge->connectedBody(), rig->find("thigh")->getComponent<eng::PhysicsBody>());
  EXPECT_TRUE(hinge->useLimits());
  EXPECT_EQ(hinge->lowerLimit(), -10);
  EXPECT_EQ(hinge->upperLimit(), 100);

  // Triangles are a flat list of vertex indices, so three entries make one triangle.
  EXPECT_EQ(rig->find("ramp")->getComponent<eng::MeshShape>()->triangles().size(), 3u);
  auto* polygon = rig->find("button")->getComponent<eng::PolygonShape2D>();
  // The offset moves the triangle to (2, 0), (3, 0), (2, 1). The first point lies inside that; the
  // second would be inside only if the offset were lost.
  EXPECT_TRUE(polygon->overlapPoint({2.2f, 0.2f}));
  EXPECT_FALSE(polygon->overlapPoint({0.2f, 0.2f}));

  // And they work once in the world.
  engine.runFrame();
  EXPECT_TRUE(cone->active());
  EXPECT_TRUE(hinge->active());
  // Hips, thigh and shin. The ramp has a shape but no PhysicsBody, so it does not count.
  EXPECT_EQ(world.bodyCount(), 3u);
  eng::RaycastHit hit;
  // At x = z = 0.5 the ray passes beside the bones and falls inside the ramp, whose long edge runs
  // where x + z = 4. The cross product of the triangle's edges, taken in index order, points down,
  // so this ray from above also shows that the mesh can be hit from that side.
  ASSERT_TRUE(world.raycast({0.5f, 2, 0.5f}, {0, -1, 0}, 5, hit, eng::layers::kAll, eng::TriggerHits::Ignore));
  EXPECT_EQ(hit.sceneObject, rig->find("ramp")) << "the mesh";
}

// A shape that cannot be built must not stop the frame: it is reported under its object's name and
// kept out of the world.
TEST_F(PhysicsTest, MalformedShapesAreLoggedAndLeftOut) {
  // Has to exist before the frame runs, or the messages would not be captured.
  eng::LogCapture captured;
  eng::SceneObject& o = object("broken", {0, 0, 0});
  // Index 2 asks for a third vertex, and there are only two.
  o.addComponent<eng::MeshShape>().setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  object("flat", {0, 0, 0}).addComponent<eng::SphereShape>().setRadius(0);
  engine.runFrame();
  EXPECT_TRUE(captured.contains("broken"));
  EXPECT_TRUE(captured.contains("flat"));
  EXPECT_FALSE(o.getComponent<eng::MeshShape>()->inWorld());
  // Neither object has a body, so either shape would have been counted here had it been built.
  EXPECT_EQ(world.staticShapeCount(), 0u);
}

}  // namespace
}  // namespace physics_test
