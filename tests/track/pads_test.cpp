// Speed-up pads, springs and the human runner's bumps.

#include "engine/physics/collider.hpp"
#include "engine/render/renderers.hpp"
#include "game/race/hips.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/speed_up_pad.hpp"
#include "game/race/spring.hpp"
#include "pieces_fixture.hpp"

namespace tracktest {
namespace {

using tilefall::Player;
using tilefall::SpeedUp;
using tilefall::Spring;

class Pads : public PiecesTest {};

TEST_F(Pads, APadBoostsTheHumanForTwoSecondsAndIsSpentAfterwards) {
  // The pad lies 20 ahead of runners that do not drive, so the touches in this test are the ones
  // made by the direct calls.
  SpeedUp& pad = *Piece("Prefabs/Track/SpeedUp", {0, 0, 20}).getComponent<SpeedUp>();
  Player& ai = Runner(true, {6, 0, 0});
  Player& human = Runner(false, {-6, 0, 0});

  pad.onTriggerEnter(BodyCollider(ai));
  EXPECT_FALSE(pad.isSpeedUp) << "an AI runner leaves it armed";
  // 17 is the speed the fixture gives an AI runner, and 10 the human's, so both checks compare
  // with a known start.
  EXPECT_FLOAT_EQ(ai.speed, 17);

  pad.onTriggerEnter(BodyCollider(human));
  EXPECT_TRUE(pad.isSpeedUp);
  EXPECT_FLOAT_EQ(human.speed, 15);
  seconds(0.25f);
  EXPECT_NEAR(pad.sceneObject().localScale().y, 4, 1e-4) << "the pad shoots up";
  // If this touch restarted the timer, the boost would last until 2.25 s and the check at 2.05 s
  // would still find 15.
  pad.onTriggerEnter(BodyCollider(human));  // touched again while fired
  seconds(1.0f);
  EXPECT_FLOAT_EQ(human.speed, 15);
  // 0.25 + 1.0 + 0.8 = 2.05 s since the firing, just past the end of the boost.
  seconds(0.8f);
  EXPECT_FLOAT_EQ(human.speed, 10) << "2 s after the one firing";
  EXPECT_FALSE(pad.isSpeedUp);
  const eng::Vec3 s = pad.sceneObject().localScale();
  EXPECT_EQ(s, (eng::Vec3{0, 1, 0})) << "flattened to nothing, not back to 1";
}

TEST_F(Pads, TheLevelColourReachesThePadAndTheBoostTakesIt) {
  SpeedUp& pad = *Piece("Prefabs/Track/SpeedUp", {0, 0, 20}).getComponent<SpeedUp>();
  const eng::Color gold{0.9f, 0.6f, 0.2f, 1};
  pad.SetColor(gold);
  Player& human = Runner(false);
  pad.onTriggerEnter(BodyCollider(human));
  ASSERT_TRUE(human.speedUpEffect) << "the trail came from the pool";
  // The trail's second particle system carries the body colour, not the pad's.
  std::vector<eng::ParticleSystem*> systems;
  human.speedUpEffect->getComponentsInChildren(systems);
  // Has to stop the test on failure, because the next check reads the system at index 1.
  ASSERT_GE(systems.size(), 2u);
  EXPECT_NEAR(systems[1]->startColor.a, 100.0f / 255, 1e-4);
  // The pad has fired by now, and its own renderer still shows the colour set before the touch.
  EXPECT_EQ(engine->findComponent<tilefall::SpeedUp>()->sceneObject().getComponentInChildren<eng::MeshRenderer>()->currentMaterial()->color(), gold);
}

TEST_F(Pads, ASpringThrowsTheHumanOnceEveryTwoSeconds) {
  Spring& spring = *Piece("Prefabs/Track/Spring", {0, 0.8f, 20}).getComponent<Spring>();
  Player& human = Runner(false);
  spring.onTriggerEnter(BodyCollider(Runner(true, {6, 0, 0})));
  EXPECT_FALSE(spring.isSpring);

  // Both flags are set within the call itself; no frame runs before they are checked.
  spring.onTriggerEnter(BodyCollider(human));
  EXPECT_TRUE(human.isJump);
  EXPECT_TRUE(human.isExitCube);
  // The coil stretches from its rest height of 0.5 to 1 while the plate rises from -0.7 to 0, the
  // rest values checked again at the end.
  seconds(0.2f);
  EXPECT_NEAR(spring.springGo->localScale().y, 1, 1e-4) << "the coil extends";
  EXPECT_NEAR(spring.panelGo->localPosition().y, 0, 1e-4) << "and lifts the plate";
  // At 0.7 s the jump is over but the spring is not yet armed. A touch that wrongly fired it would
  // set isJump again, so the flag shows whether the touch was ignored.
  seconds(0.5f);
  EXPECT_FALSE(human.isJump);
  spring.onTriggerEnter(BodyCollider(human));
  EXPECT_FALSE(human.isJump) << "still fired";
  // This makes 2.1 s since the throw, so the coil and plate are back at rest.
  seconds(1.4f);
  EXPECT_FALSE(spring.isSpring);
  EXPECT_EQ(spring.springGo->localScale(), (eng::Vec3{1, 0.5f, 1}));
  EXPECT_EQ(spring.panelGo->localPosition(), (eng::Vec3{0, -0.7f, 0}));
  spring.onTriggerEnter(BodyCollider(human));
  EXPECT_TRUE(human.isJump) << "armed again";
}

TEST_F(Pads, TheCrownFloatsAboveItsTargetAndIsHiddenWithoutOne) {
  tilefall::Huangguan& crown = *Piece("Prefabs/Huangguan").getComponent<tilefall::Huangguan>();
  ASSERT_GT(crown.sceneObject().childCount(), 0u);
  // A part's activeInHierarchy goes false whether the part or the crown above it is switched off,
  // so the checks hold for either way of hiding.
  const eng::SceneObject& part = crown.sceneObject().child(0);
  crown.sceneObject().setPosition({1, 2, 3});
  frames(1);
  EXPECT_EQ(crown.sceneObject().position(), (eng::Vec3{1, 2, 3})) << "no target: it stays";
  EXPECT_FALSE(crown.IsShown());
  EXPECT_FALSE(part.activeInHierarchy()) << "not lying at the start before anybody leads";
  Player& runner = Runner(true, {5, 0, 5});
  crown.SetTarget(runner.hips.get());
  frames(1);
  const eng::Vec3 above = runner.hips->position() + eng::Vec3{0, 1.5f, 0};
  EXPECT_LT((crown.sceneObject().position() - above).length(), 1e-4f);
  EXPECT_TRUE(part.activeInHierarchy());
  engine->destroy(runner.sceneObject());
  // The frame lets the removal of the runner take effect before the position is recorded; the
  // three frames after it then show that the crown no longer moves.
  frames(1);
  const eng::Vec3 last = crown.sceneObject().position();
  frames(3);
  EXPECT_EQ(crown.sceneObject().position(), last);
  EXPECT_FALSE(part.activeInHierarchy()) << "not hanging where the last leader was";
}

class Bumps : public PiecesTest {
 protected:
  // Two runners side by side, both simulated, neither driven; the human's bones carry the bump.
  void SetUp() override {
    // The base has to come first: Runner needs the race director and the camera rig it creates.
    PiecesTest::SetUp();
    human = &Runner(false, {0, 0, 0});
    ai = &Runner(true, {0, 0, 3});
    ai->isPendZuang = true;
  }
  // Fills in a contact by hand as physics would report it. For the AI runner at z = 3 the point
  // lies 0.3 towards the human at z = 0.
  eng::Collision ContactWith(Player& other) {
    eng::Collision c;
    c.collider = &BodyCollider(other);
    c.sceneObject = other.hips.get();
    c.body = other.rigidbody.get();
    c.point = other.Position() + eng::Vec3{0, 0, -0.3f};
    return c;
  }
  // The bump component is added on release, so this may be called only after Runner has started
  // the human.
  tilefall::Hips& HumanBone() { return *human->hips->getComponent<tilefall::Hips>(); }
  // The speed the pushed runner's main body has after the next physics step.
  float PushSpeed() {
    // The push shows up in the velocity only after a physics step, and that same step makes the
    // runner pushable again.
    frames(1);
    return ai->rigidbody->velocity().length();
  }
  Player* human = nullptr;
  Player* ai = nullptr;
};

TEST_F(Bumps, AContactPushesTheOtherRunnerOncePerStepHarderWhenBoosted) {
  ASSERT_NE(human->hips->getComponent<tilefall::Hips>(), nullptr) << "added on release";
  // Unboosted: 15 x speed, silent.
  HumanBone().onCollisionEnter(ContactWith(*ai));
  EXPECT_FALSE(ai->isPendZuang);
  EXPECT_EQ(Active("effect_pengzhuang"), 1u);
  HumanBone().onCollisionEnter(ContactWith(*ai));  // a second bone in the same step
  EXPECT_EQ(Active("effect_pengzhuang"), 1u) << "one push per step";
  const float slow = PushSpeed();
  EXPECT_TRUE(ai->isPendZuang) << "pushable again from the next step";
  EXPECT_EQ(audio().countOneShots("Music/PengZuang2"), 0);

  // Boosted: 50 x speed and the bump sound.
  ai->rigidbody->setVelocity({});
  // The second push has to start from rest like the first, or what is left of the slow one would
  // distort the ratio.
  ai->rigidbody->setAngularVelocity({});
  // Set directly instead of through a pad, which would also raise the speed from 10 to 15; this
  // way only the factor changes.
  human->isSpeedUp = true;
  HumanBone().onCollisionEnter(ContactWith(*ai));
  const float fast = PushSpeed();
  EXPECT_EQ(audio().countOneShots("Music/PengZuang2"), 1);
  // Also guards the division below against a push that did nothing.
  EXPECT_GT(slow, 0.1f);
  EXPECT_NEAR(fast / slow, 50.0f / 15.0f, 0.5f);
}

TEST_F(Bumps, OnlyTheHumanPushesAndNeverOnceItsRaceIsOver) {
  // An AI runner's bones carry no bump; given one, it still pushes nobody.
  auto& aiBone = ai->hips->addComponent<tilefall::Hips>();
  frames(1);
  aiBone.onCollisionEnter(ContactWith(*human));
  EXPECT_TRUE(human->isPendZuang);
  // Its own bones, and things that are not runners, are no one to push.
  HumanBone().onCollisionEnter(ContactWith(*human));
  EXPECT_TRUE(human->isPendZuang);
  // Only the scene object is filled in, so the bump has to give up once it finds no runner there.
  eng::Collision wall;
  eng::SceneObject& w = engine->createObject("Wall");
  wall.sceneObject = &w;
  HumanBone().onCollisionEnter(wall);
  // Comes last because it ends the human's pushing. The same contact with the AI runner does push
  // while the race is on.
  human->GameOver();
  HumanBone().onCollisionEnter(ContactWith(*ai));
  EXPECT_TRUE(ai->isPendZuang);
  // No frame runs after the first contact, so an effect from any of the four would still be active
  // here.
  EXPECT_EQ(Active("effect_pengzhuang"), 0u);
}

}  // namespace
}  // namespace tracktest
