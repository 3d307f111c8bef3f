// The runner on a track: the ground probe and its look-ahead, leaving the
// track and landing, the velocity rules, the push of a bump, the spring jump,
// the ragdoll freeze and release, and the coins for places gained.

#include <cmath>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/race/hips.hpp"
#include "game/race/jinbi.hpp"
#include "track_fixture.hpp"

namespace racetest {
namespace {

using tilefall::Player;

class RunnerOnTrack : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    BuildScene(false);
    makeTrack(30);
  }
  // A runner of two bones (hips and a head above it), each with a body,
  // standing frozen on tile `at` as the roster places it.
  Player& bodyRunner(int at, float speed, bool isAI = false) {
    Player& p = makeRunner(isAI ? "AI" : "Human", speed, isAI);
    eng::SceneObject& hips = *p.hips;
    hips.addComponent<eng::PhysicsBody>();
    hips.addComponent<eng::CapsuleShape>().setRadius(0.3f);
    eng::SceneObject& head = engine->createObject("Head", &hips);
    head.setLocalPosition({0, 1.2f, 0});
    head.addComponent<eng::PhysicsBody>();
    head.addComponent<eng::SphereShape>().setRadius(0.25f);
    p.sceneObject().setPositionAndRotation(tile(at).position(), tile(at).rotation());
    hips.setLocalPosition({0, 1.3f, 0});
    p.id = at;
    p.isMove = true;
    if (!isAI) director().player.reset(&p);
    return p;
  }
  // Places the (frozen) runner's hips at a world point, e.g. above or beside the track.
  void hold(Player& p, eng::Vec3 at) { p.hips->setPosition(at); }
};

TEST_F(RunnerOnTrack, CreatedRunnersStandFrozenUntilReleased) {
  Player& p = bodyRunner(3, 10);
  frames(1);
  ASSERT_EQ(p.rigidbodys.size(), 2u);
  EXPECT_EQ(p.rigidbody.get(), p.hips->getComponent<eng::PhysicsBody>());
  for (const auto& b : p.rigidbodys) EXPECT_TRUE(b->isKinematic());
  const eng::Vec3 at = p.hips->position();
  frames(60);
  EXPECT_EQ(p.hips->position(), at) << "frozen: no gravity, no velocity";
  EXPECT_EQ(p.targetDir.get(), &tile(3)) << "the probe found its tile in the first frame";

  p.StartLevel();
  for (const auto& b : p.rigidbodys) EXPECT_FALSE(b->isKinematic());
  frames(60);
  EXPECT_GT(p.id, 3) << "it runs along the track";
  EXPECT_GT(p.hips->position().z, at.z + 5);
}

TEST_F(RunnerOnTrack, LookAheadGrowsWithSpeed) {
  struct Case {
    float speed;
    int ahead;
  };
  for (const Case c : {Case{13.99f, 0}, Case{14, 1}, Case{22.9f, 1}, Case{23, 2}, Case{34, 3}, Case{39.9f, 3},
                       Case{40, 4}, Case{80, 4}}) {
    Player& p = bodyRunner(10, c.speed);
    frames(1);
    EXPECT_EQ(p.id, 10);
    EXPECT_EQ(p.targetDir.get(), &tile(10 + c.ahead)) << "speed " << c.speed;
    engine->destroy(p.sceneObject());
    frames(1);
  }
}

TEST_F(RunnerOnTrack, AtTheEndOfTheMainPathOrOnAForkTheRunnerSteersByItsOwnTile) {
  Player& end = bodyRunner(28, 40);
  frames(1);
  EXPECT_EQ(end.targetDir.get(), &tile(28)) << "28 + 4 is past the track";

  // A fork tile follows the main path in tree order: its id is past the main path.
  eng::SceneObject& fork = engine->createObject("Fork", &director().level->sceneObject());
  fork.setLayer(eng::layers::index("Cube"));
  fork.setPosition({30, 0, 0});
  fork.addComponent<eng::BoxShape>().setSize({4, 0.5f, 2});
  fork.addComponent<tilefall::Cube>();
  director().level->onCreate();
  ASSERT_EQ(director().level->GetCube(30, false), fork.getComponent<tilefall::Cube>());
  Player& onFork = bodyRunner(0, 14);
  hold(onFork, {30, 1.3f, 0});
  frames(2);
  EXPECT_EQ(onFork.id, 30);
  EXPECT_EQ(onFork.targetDir.get(), &fork);
}

TEST_F(RunnerOnTrack, LeavingTheTrackAirborneAfterAQuarterSecondOneFlightAfterOneSecond) {
  Player& p = bodyRunner(5, 10);
  frames(1);
  hold(p, {40, 1.3f, 10});  // beside the track, far from its target
  frames(14);
  EXPECT_FALSE(p.isExitCube) << "before 0.25 s";
  frames(2);
  EXPECT_TRUE(p.isExitCube);
  frames(43);
  EXPECT_FALSE(p.isFlight) << "before 1 s";
  frames(2);
  EXPECT_TRUE(p.isFlight);
  const float counted = p.isExitTime;
  frames(120);
  EXPECT_TRUE(p.isFlight) << "one flight per airborne period";
  EXPECT_GT(p.isExitTime, counted + 1.9f);

  // Landing: the flags and the counter reset, and a drag in progress goes on
  // from the pointer's current place instead of jumping by the way it moved.
  input->press({200, 300});
  frames(1);
  input->move({260, 300});
  hold(p, tile(7).position() + eng::Vec3{0, 1.3f, 0});
  frames(1);
  EXPECT_FALSE(p.isExitCube);
  EXPECT_FALSE(p.isFlight);
  EXPECT_FLOAT_EQ(p.isExitTime, 0);
  EXPECT_EQ(p.oldMousePos, (eng::Vec3{260, 300, 0}));
  EXPECT_FLOAT_EQ(p.leftSpeed, 0);
  EXPECT_EQ(p.id, 7);
}

TEST_F(RunnerOnTrack, HoveringAboveItsTargetWithinSixUnitsIsNotLeavingTheTrack) {
  Player& p = bodyRunner(5, 10);
  frames(1);
  ASSERT_EQ(p.targetDir.get(), &tile(5));
  hold(p, tile(5).position() + eng::Vec3{0, 5.6f, 0});  // out of the probe's 5 units
  frames(120);
  EXPECT_FALSE(p.isExitCube);
  EXPECT_FLOAT_EQ(p.isExitTime, 0);
  hold(p, tile(5).position() + eng::Vec3{0, 6.5f, 0});
  frames(20);
  EXPECT_TRUE(p.isExitCube) << "more than 6 units from the target counts";
}

TEST_F(RunnerOnTrack, GroundVelocityFollowsTheTargetTileAndKeepsTheRunnerDown) {
  Player& p = bodyRunner(5, 10);
  frames(1);
  p.StartLevel();
  eng::PhysicsBody& body = *p.rigidbody;
  eng::PhysicsBody& head = *p.rigidbodys[1];
  // A heading turned 90 degrees: forward is +x, right is -z.
  eng::SceneObject& heading = engine->createObject("Heading");
  heading.setEulerAngles({0, 90, 0});
  p.SetTarget(&heading);
  p.leftSpeed = 4;

  struct Case {
    float vy, expected;
  };
  for (const Case c : {Case{5, -15}, Case{-15, -15}, Case{-18, -18}, Case{-20, -20}, Case{-30, -20}}) {
    body.setVelocity({0, c.vy, 0});
    p.MoveUpdate();
    const eng::Vec3 v = body.velocity();
    EXPECT_NEAR(v.x, 10, 1e-4f) << c.vy;
    EXPECT_NEAR(v.y, c.expected, 1e-4f) << c.vy;
    EXPECT_NEAR(v.z, -4, 1e-4f) << "sideways along the tile's right axis";
  }
  // Falling faster than 50 on the ground cuts every bone's fall to 20.
  head.setVelocity({1, -70, 2});
  body.setVelocity({0, -60, 0});
  p.MoveUpdate();
  EXPECT_EQ(head.velocity(), (eng::Vec3{1, -20, 2}));
  head.setVelocity({1, -40, 2});
  body.setVelocity({0, -45, 0});
  p.MoveUpdate();
  EXPECT_EQ(head.velocity(), (eng::Vec3{1, -40, 2})) << "only from 50 on";
  p.isJump = true;
  p.MoveUpdate();
  EXPECT_NEAR(body.velocity().y, 50, 1e-4f);
}

// On the track the hips turn upright toward where the runner goes, within a
// third of a second even when turning round; in the air they keep their pose.
TEST_F(RunnerOnTrack, OnTheTrackTheHipsTurnUprightTowardTheirWay) {
  struct Case {
    float headingYaw, leftSpeed, expectedYaw;
  };
  const Case cases[] = {{90, 0, 90}, {180, 0, 180}, {-90, 0, 270}, {0, 10, 45}};  // last: 10 forward, 10 right
  for (const Case c : cases) {
    Player& p = bodyRunner(5, 10);
    p.sceneObject().setEulerAngles({3, 0, 0});  // as pitched as the first tile of a level
    frames(1);
    p.StartLevel();
    eng::SceneObject& heading = engine->createObject("Heading");
    heading.setEulerAngles({0, c.headingYaw, 0});
    p.SetTarget(&heading);
    for (int i = 0; i < 20; ++i) {
      p.leftSpeed = c.leftSpeed;
      p.MoveUpdate();
    }
    const eng::SceneObject& h = *p.hips;
    EXPECT_GT(dot(h.up(), eng::Vec3::up()), std::cos(1 * eng::kPi / 180)) << c.headingYaw << ": upright";
    const eng::Vec3 want = eng::Quat::euler(0, c.expectedYaw, 0) * eng::Vec3::forward();
    EXPECT_GT(dot(h.forward(), want), std::cos(10 * eng::kPi / 180)) << c.headingYaw << " " << c.leftSpeed;

    const eng::Quat before = h.rotation();
    p.isExitCube = true;
    heading.setEulerAngles({0, c.headingYaw + 90, 0});
    p.SetTarget(&heading);
    for (int i = 0; i < 20; ++i) p.MoveUpdate();
    const eng::Quat after = h.rotation();
    const float same = after.x * before.x + after.y * before.y + after.z * before.z + after.w * before.w;
    EXPECT_GT(std::fabs(same), 0.99999f) << "airborne the hips are not turned";
    engine->destroy(p.sceneObject());
    engine->destroy(heading);
    frames(1);
  }
}

TEST_F(RunnerOnTrack, AirborneVelocityTurnsTheHeadingAndNeverRisesWithoutASpring) {
  Player& p = bodyRunner(5, 10);
  frames(1);
  p.StartLevel();
  eng::PhysicsBody& body = *p.rigidbody;
  p.isExitCube = true;
  p.lookDir_forward = {0, 0, 1};
  p.leftSpeed = 90;  // degrees per second
  p.upSpeed = 0;
  for (int i = 0; i < 60; ++i) p.MoveUpdate();  // one second of frames: a quarter turn to the right
  EXPECT_NEAR(p.lookDir_forward.x, 1, 1e-3f);
  EXPECT_NEAR(p.lookDir_forward.z, 0, 1e-3f);

  struct Case {
    float vy, up, expected;
  };
  for (const Case c : {Case{0, 0, -20}, Case{-30, 0, -30}, Case{-100, 0, -80}, Case{-30, 100, -20}, Case{-50, -25, -52.5f}}) {
    p.upSpeed = c.up;
    body.setVelocity({0, c.vy, 0});
    p.MoveUpdate();
    EXPECT_NEAR(body.velocity().y, c.expected, 1e-3f) << c.vy << " " << c.up;
    EXPECT_NEAR(eng::Vec3(body.velocity().x, 0, body.velocity().z).length(), 10, 1e-3f);
  }
  p.isJump = true;
  p.MoveUpdate();
  EXPECT_NEAR(body.velocity().y, 50, 1e-4f);
}

TEST_F(RunnerOnTrack, AnAIRunnerNeverMovesSideways) {
  Player& ai = bodyRunner(5, 17, true);
  frames(1);
  ai.StartLevel();
  input->press({100, 100});
  frames(1);
  for (int i = 0; i < 30; ++i) {
    input->move({100.0f + 20.0f * static_cast<float>(i), 100});
    frames(1);
    EXPECT_FLOAT_EQ(ai.leftSpeed, 0);
  }
  EXPECT_NEAR(ai.hips->position().x, tile(5).position().x, 0.3f);
}

TEST_F(RunnerOnTrack, ABumpPushesOnceAStepAndTheRunnerCanBePushedAgainNextStep) {
  Player& p = bodyRunner(5, 10, true);
  frames(1);
  p.StartLevel();
  p.isMove = false;  // nothing but the push moves it
  const eng::Vec3 at = p.hips->position();
  p.AddPower(15, at + eng::Vec3{-0.5f, 0, 0});
  EXPECT_FALSE(p.isPendZuang);
  frames(1);
  EXPECT_TRUE(p.isPendZuang);
  EXPECT_GT(p.rigidbody->velocity().x, 0.5f) << "pushed away from the point";
}

// A bump's push outlasts the frame: the velocity step carries it and lets it
// fade, so a boosted bump shoves the other runner well aside.
TEST_F(RunnerOnTrack, ABumpShovesTheRunnerAsideAndThePushFades) {
  struct Case {
    float power;        // as the bump gives it: the bumping runner's speed x 1.5, or x 5 when boosted
    float least, most;  // how far aside after a second
  };
  for (const Case c : {Case{10 * 1.5f, 0.2f, 0.8f}, Case{15 * 5, 1.5f, 4}, Case{0, -0.01f, 0.01f}}) {
    Player& ai = bodyRunner(5, 17, true);
    ai.rigidbody.reset(ai.hips->getComponent<eng::PhysicsBody>());
    // As the runner templates' hips: heavier than the rest, sliding without friction.
    ai.hips->getComponent<eng::PhysicsBody>()->setMass(4);
    ai.hips->getComponent<eng::CapsuleShape>()->setFriction(0);
    frames(1);
    ai.StartLevel();
    frames(5);
    const float x0 = ai.hips->position().x;
    if (c.power > 0) ai.AddPower(c.power, ai.hips->position() + eng::Vec3{-0.35f, 0, 0});
    frames(60);
    const float aside = ai.hips->position().x - x0;
    EXPECT_GE(aside, c.least) << c.power;
    EXPECT_LE(aside, c.most) << c.power;
    frames(180);
    EXPECT_LT(ai.pushVelocity.length(), 0.1f) << c.power << ": the push fades";
    engine->destroy(ai.sceneObject());
    frames(1);
  }
}

TEST_F(RunnerOnTrack, SpringJumpLastsHalfASecondOfGameTime) {
  Player& p = bodyRunner(5, 10);
  frames(1);
  p.StartLevel();
  p.Spring();
  EXPECT_TRUE(p.isJump);
  EXPECT_TRUE(p.isExitCube);
  frames(10);
  EXPECT_GT(p.rigidbody->velocity().y, 40) << "rising at 50";
  engine->time().timeScale = 0;
  frames(60);
  EXPECT_TRUE(p.isJump) << "paused: the half second stands still";
  engine->time().timeScale = 1;
  frames(21);
  EXPECT_FALSE(p.isJump);
}

TEST_F(RunnerOnTrack, EveryReleaseOfTheHumanRunnerAddsBumpersToAllBonesAndTheFinishDisablesThem) {
  Player& p = bodyRunner(5, 10);
  Player& ai = bodyRunner(10, 17, true);
  frames(1);
  auto bumpers = [](const Player& r) {
    std::vector<tilefall::Hips*> all;
    r.sceneObject().getComponentsInChildren(all);
    return all;
  };
  p.StartLevel();
  ai.StartLevel();
  EXPECT_EQ(bumpers(p).size(), 2u);
  EXPECT_TRUE(bumpers(ai).empty()) << "AI runners push nobody";
  p.StartLevel();
  EXPECT_EQ(bumpers(p).size(), 4u);
  p.GameOver();
  for (auto* h : bumpers(p)) EXPECT_FALSE(h->enabled());
  EXPECT_TRUE(p.isOver);
  EXPECT_FALSE(p.isMove);
  EXPECT_FALSE(p.isInput);
}

TEST_F(RunnerOnTrack, PlacesGainedPopOneCoinEveryTenthOfASecondEachWorthOneSavedGold) {
  Boot();
  Player& p = bodyRunner(5, 10);
  frames(1);
  const int gold = info()->Gold;
  p.AddGold(3);
  p.AddGold(0);  // never a task without end
  frames(5);
  EXPECT_EQ(engine->findComponent<tilefall::Jinbi>(), nullptr);
  frames(2);
  std::vector<tilefall::Jinbi*> coins;
  engine->findComponents(coins);
  EXPECT_EQ(coins.size(), 1u);
  frames(60);
  EXPECT_EQ(info()->Gold, gold + 3);
  coins.clear();
  engine->findComponents(coins);
  EXPECT_TRUE(coins.empty());
  tilefall::StaticData::Instance().Reset();
  tilefall::GameData::Instance().Reset();
  Boot();
  EXPECT_EQ(info()->Gold, gold + 3) << "saved";
}

}  // namespace
}  // namespace racetest
