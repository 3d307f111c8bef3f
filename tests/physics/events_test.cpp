// Trigger entries and collision contacts, and handlers that change the world.

#include <algorithm>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using eng::PhysicsBody;

class EventsTest : public PhysicsTest {
 protected:
  // A trigger pad at the origin with a recorder.
  Recorder& pad() {
    eng::SceneObject& o = object("pad", {0, 0, 0});
    auto& box = o.addComponent<eng::BoxShape>();
    box.setSize({2, 2, 2});
    box.setTrigger(true);
    return o.addComponent<Recorder>();
  }
};

TEST_F(EventsTest, TriggerFiresOncePerEntry) {
  world.setGravity({});
  Recorder& trigger = pad();
  PhysicsBody& runner = ball("runner", {-4, 0, 0}, 0.4f);
  Recorder& runnerLog = runner.sceneObject().addComponent<Recorder>();
  runner.setVelocity({6, 0, 0});
  seconds(1);  // through the pad and out
  EXPECT_EQ(trigger.triggers, (std::vector<std::string>{"runner"}));
  EXPECT_EQ(runnerLog.triggers, (std::vector<std::string>{"pad"})) << "both sides hear of it";
  EXPECT_NEAR(runner.velocity().x, 6, 1e-4f) << "a trigger does not push";
  EXPECT_TRUE(trigger.contacts.empty());

  runner.setVelocity({-6, 0, 0});
  seconds(1);  // back through it
  EXPECT_EQ(trigger.triggers.size(), 2u) << "a new entry after leaving";

  // A body of two colliders enters with each of them.
  eng::SceneObject& pair = object("pair", {0, 4, 0});
  auto& pairBody = pair.addComponent<PhysicsBody>();
  object("left", {-0.5f, 4, 0}, &pair).addComponent<eng::SphereShape>().setRadius(0.3f);
  object("right", {0.5f, 4, 0}, &pair).addComponent<eng::SphereShape>().setRadius(0.3f);
  pairBody.setVelocity({0, -8, 0});
  seconds(0.5f);
  ASSERT_EQ(trigger.triggers.size(), 4u);
  std::sort(trigger.triggers.begin() + 2, trigger.triggers.end());
  EXPECT_EQ(trigger.triggers[2] + trigger.triggers[3], "leftright");
}

TEST_F(EventsTest, StaticAndFrozenThingsTriggerNothingAmongThemselves) {
  Recorder& trigger = pad();
  staticBox("wall", {0, 0, 0}, {1, 1, 1}).addComponent<Recorder>();
  PhysicsBody& frozen = boxBody("frozen", {0.5f, 0, 0}, {1, 1, 1});
  frozen.setKinematic(true);
  Recorder& frozenLog = frozen.sceneObject().addComponent<Recorder>();
  seconds(0.5f);
  EXPECT_TRUE(trigger.triggers.empty());
  EXPECT_TRUE(frozenLog.contacts.empty()) << "a frozen body inside a wall reports nothing";

  // Moved, the frozen body is a moving kinematic one, which triggers do see.
  frozen.sceneObject().setPosition({0.2f, 0, 0});
  seconds(0.1f);
  EXPECT_EQ(trigger.triggers, (std::vector<std::string>{"frozen"}));
  EXPECT_TRUE(frozenLog.contacts.empty());
}

TEST_F(EventsTest, AContactPairReportsOnceUntilItSeparates) {
  eng::SceneObject& floor = ground();
  Recorder& floorLog = floor.addComponent<Recorder>();
  PhysicsBody& b = ball("ball", {0, 2, 0}, 0.5f, 3);
  Recorder& ballLog = b.sceneObject().addComponent<Recorder>();
  seconds(3);  // lands, settles, sleeps
  ASSERT_EQ(ballLog.contacts.size(), 1u);
  ASSERT_EQ(floorLog.contacts.size(), 1u);
  const Recorder::Contact& c = ballLog.contacts[0];
  EXPECT_EQ(c.other, "ground");
  EXPECT_EQ(c.collider, floor.getComponent<eng::BoxShape>());
  EXPECT_EQ(c.body, nullptr) << "the ground is static";
  EXPECT_NEAR(c.point.y, 0, 0.05f);
  EXPECT_NEAR(c.point.x, 0, 0.01f);
  EXPECT_NEAR(c.normal.y, 1, 1e-3f) << "from the ground toward the ball";
  EXPECT_LT(c.relativeVelocity.y, -5) << "the ball came down at about 5.4 units per second";
  EXPECT_EQ(floorLog.contacts[0].body, &b);
  EXPECT_NEAR(floorLog.contacts[0].normal.y, -1, 1e-3f);

  b.wake();
  seconds(0.5f);
  EXPECT_EQ(ballLog.contacts.size(), 1u) << "resting contact is one contact";

  b.sceneObject().setPosition({0, 2, 0});  // lifted by hand: separated
  seconds(2);
  EXPECT_EQ(ballLog.contacts.size(), 2u);
  EXPECT_EQ(floorLog.contacts.size(), 2u);
}

TEST_F(EventsTest, EventsGoToEveryEnabledComponentOfTheObject) {
  ground();
  PhysicsBody& b = ball("ball", {0, 1, 0});
  Recorder& first = b.sceneObject().addComponent<Recorder>();
  Recorder& muted = b.sceneObject().addComponent<Recorder>();
  Recorder& second = b.sceneObject().addComponent<Recorder>();
  muted.setEnabled(false);
  seconds(1);
  EXPECT_EQ(first.contacts.size(), 1u);
  EXPECT_EQ(second.contacts.size(), 1u);
  EXPECT_TRUE(muted.contacts.empty());
}

TEST_F(EventsTest, ACompoundBodyHearsThroughItsChildColliders) {
  ground();
  eng::SceneObject& root = object("cart", {0, 1, 0});
  auto& body = root.addComponent<PhysicsBody>();
  Recorder& rootLog = root.addComponent<Recorder>();
  eng::SceneObject& wheel = object("wheel", {0, 0.6f, 0}, &root);
  wheel.addComponent<eng::SphereShape>().setRadius(0.3f);
  Recorder& wheelLog = wheel.addComponent<Recorder>();
  object("top", {0, 1.4f, 0}, &root).addComponent<eng::BoxShape>().setSize({1, 0.2f, 1});
  seconds(1.5f);
  ASSERT_EQ(body.colliders().size(), 2u);
  EXPECT_EQ(wheelLog.contacts.size(), 1u) << "the collider that touched";
  EXPECT_EQ(rootLog.contacts.size(), 1u) << "and its body's object";
  EXPECT_NEAR(wheel.position().y, 0.3f, 0.03f);
}

// The handlers of the race change the world: they destroy things, disable
// colliders, freeze and release bodies. None of that may break the step or
// lose the events still to come.
TEST_F(EventsTest, HandlersMayDestroyObjectsAndBodies) {
  eng::SceneObject& floor = ground();
  Recorder& floorLog = floor.addComponent<Recorder>();
  // Four balls land in the same step. Whichever hears of it first takes two
  // of the others out at once and marks the last for the end of the frame.
  std::vector<eng::SceneObject*> balls;
  for (int i = 0; i < 4; ++i) balls.push_back(&ball(std::string("b").append(std::to_string(i)), {i * 2.0f - 3, 1.5f, 0}, 0.4f).sceneObject());
  int heard = 0;
  for (eng::SceneObject* self : balls)
    self->addComponent<Recorder>().onContact = [&, self](const eng::Collision& c) {
      ++heard;
      EXPECT_EQ(c.sceneObject, &floor);
      std::vector<eng::SceneObject*> others;
      for (eng::SceneObject* o : balls)
        if (o != self) others.push_back(o);
      engine.destroyImmediate(*others[0]);
      engine.destroyImmediate(*others[1]);
      engine.destroy(*others[2]);
    };
  seconds(1);
  EXPECT_EQ(heard, 1) << "destroyed balls hear nothing, whether gone or going";
  EXPECT_EQ(floorLog.contacts.size(), 2u) << "the ground hears of the survivor and of the one still going";
  EXPECT_EQ(world.bodyCount(), 1u);
  seconds(0.5f);
  EXPECT_EQ(world.touchingPairCount(), 1u);
}

TEST_F(EventsTest, AReceiverThatDestroysItselfDoesNotStopTheOthers) {
  eng::SceneObject& floor = ground();
  Recorder& floorLog = floor.addComponent<Recorder>();
  PhysicsBody& a = ball("a", {-1, 1.5f, 0}, 0.4f);
  PhysicsBody& b = ball("b", {1, 1.5f, 0}, 0.4f);
  Recorder& aLog = a.sceneObject().addComponent<Recorder>();
  Recorder& bLog = b.sceneObject().addComponent<Recorder>();
  aLog.onContact = [&](const eng::Collision&) { engine.destroyImmediate(a.sceneObject()); };
  bLog.onContact = [&](const eng::Collision& c) {
    // The collider that was hit can be switched off inside the handler.
    c.collider->setEnabled(false);
  };
  seconds(1.5f);
  EXPECT_EQ(floorLog.contacts.size(), 2u) << "the ground hears of both landings";
  EXPECT_EQ(engine.find("a"), nullptr);
  EXPECT_LT(b.sceneObject().position().y, -1) << "with the ground's collider off, b falls through";
}

TEST_F(EventsTest, ATakenPickupSwitchesItsTriggerOffForGood) {
  // The pickup pattern: the first entering collider takes it and disables
  // the trigger; the remaining entries of the same step still arrive.
  world.setGravity({});
  Recorder& trigger = pad();
  int taken = 0;
  trigger.onTrigger = [&](eng::Collider&) {
    if (taken++ == 0) trigger.sceneObject().getComponent<eng::BoxShape>()->setEnabled(false);
  };
  eng::SceneObject& pair = object("pair", {0, 4, 0});
  auto& body = pair.addComponent<PhysicsBody>();
  object("left", {-0.5f, 4, 0}, &pair).addComponent<eng::SphereShape>().setRadius(0.3f);
  object("right", {0.5f, 4, 0}, &pair).addComponent<eng::SphereShape>().setRadius(0.3f);
  body.setVelocity({0, -8, 0});
  seconds(1);
  EXPECT_EQ(taken, 2);
  body.setVelocity({0, 8, 0});
  seconds(1);
  EXPECT_EQ(taken, 2) << "a disabled trigger reports nothing more";
}

}  // namespace
}  // namespace physics_test
