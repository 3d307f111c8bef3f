/*
 * Builds a small physics scene for one test and records what happens in it. Each test gets its own
 * engine and the physics world that belongs to it, fills them through the shape helpers and then
 * advances time by whole frames. A Recorder added to an object keeps the contacts and triggers
 * reported to it, so a test can run first and check afterwards.
 */
#pragma once
// A fresh engine per test and quick ways to put shapes into it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joints.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"

namespace physics_test {

using eng::Vec3;

// Records the physics events its scene object receives.
struct Recorder : eng::Component {
  // The name is a copy and stays readable after the other object is destroyed; the two pointers do
  // not.
  struct Contact {
    std::string other;
    eng::Collider* collider;
    eng::PhysicsBody* body;
    Vec3 point, normal, relativeVelocity;
  };
  std::vector<std::string> triggers;
  std::vector<Contact> contacts;
  std::function<void(eng::Collider&)> onTrigger;
  std::function<void(const eng::Collision&)> onContact;

  void onTriggerEnter(eng::Collider& other) override {
    triggers.push_back(other.sceneObject().name());
    // The hook is optional: calling an empty std::function would throw. It runs after the event is
    // recorded.
    if (onTrigger) onTrigger(other);
  }
  void onCollisionEnter(const eng::Collision& c) override {
    contacts.push_back({c.sceneObject->name(), c.collider, c.body, c.point, c.normal, c.relativeVelocity});
    if (onContact) onContact(c);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  // Must stay below engine: members are initialised in order of declaration, and this one needs a
  // built engine.
  eng::PhysicsWorld& world = eng::PhysicsWorld::of(engine);

  eng::SceneObject& object(const std::string& name, Vec3 position, eng::SceneObject* parent = nullptr) {
    eng::SceneObject& o = engine.createObject(name, parent);
    o.setPosition(position);
    return o;
  }
  // A static box (a tile, a wall, the ground).
  eng::SceneObject& staticBox(const std::string& name, Vec3 position, Vec3 size) {
    eng::SceneObject& o = object(name, position);
    o.addComponent<eng::BoxShape>().setSize(size);
    return o;
  }
  // One unit thick and centred at -0.5, so its top face lies at y = 0.
  eng::SceneObject& ground() { return staticBox("ground", {0, -0.5f, 0}, {40, 1, 40}); }
  eng::PhysicsBody& ball(const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1) {
    eng::SceneObject& o = object(name, position);
    auto& b = o.addComponent<eng::PhysicsBody>();
    b.setMass(mass);
    o.addComponent<eng::SphereShape>().setRadius(radius);
    return b;
  }
  eng::PhysicsBody& boxBody(const std::string& name, Vec3 position, Vec3 size, float mass = 1) {
    eng::SceneObject& o = object(name, position);
    auto& b = o.addComponent<eng::PhysicsBody>();
    b.setMass(mass);
    o.addComponent<eng::BoxShape>().setSize(size);
    return b;
  }
  // Counts sixty frames to a second; the added half rounds to the nearest frame, so 0.5 gives 30.
  void seconds(float s) { engine.runFrames(static_cast<int>(s * 60 + 0.5f)); }
};

}  // namespace physics_test
