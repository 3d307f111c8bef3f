// The camera rig: placement by the director, the chase, the two poses and
// the detaching at the end of a race.

#include "engine/render/camera.hpp"
#include "runner_fixture.hpp"

namespace racetest {
namespace {

using tilefall::FollowTranget;

constexpr eng::Vec3 kRigStart{0.001129493f, 1.253085f, 1.299668f};

class RaceCamera : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    BuildScene(false);
    game = engine->find("Game");
    rig = engine->findComponent<FollowTranget>();
    ASSERT_NE(rig, nullptr);
    director().mainCamera.reset(rig);
    camera = &eng::Camera::main()->sceneObject();
    human = &makeRunner("Human", 10, false);
    human->sceneObject().setPosition({0, 1, 0});
    human->hips->setLocalPosition({0, 0.5f, 1});
    director().player.reset(human);
    director().SetCamera();
  }
  static float near(eng::Vec3 a, eng::Vec3 b) { return distance(a, b); }
  eng::SceneObject* game = nullptr;
  FollowTranget* rig = nullptr;
  eng::SceneObject* camera = nullptr;
  tilefall::Player* human = nullptr;
};

TEST_F(RaceCamera, SetCameraHangsTheRigOnTheRunnerAtTheStartPoint) {
  EXPECT_EQ(rig->sceneObject().parent(), &human->sceneObject());
  EXPECT_EQ(camera->parent(), &rig->sceneObject());
  EXPECT_LT(near(rig->sceneObject().position(), kRigStart), 1e-5f);
  EXPECT_LT(near(camera->localPosition(), {0, 5.24f, -3.45f}), 1e-5f);
  EXPECT_NEAR(camera->localEulerAngles().x, 45.976f, 1e-3f);
  EXPECT_FALSE(rig->isFollow);
  EXPECT_EQ(rig->target.get(), human->hips.get());
  EXPECT_EQ(rig->player.get(), human);

  // Waiting: the rig does not chase, it only rides along with the runner.
  frames(30);
  EXPECT_LT(near(rig->sceneObject().position(), kRigStart), 1e-5f);
  human->sceneObject().translate({0, 0, 3});
  EXPECT_LT(near(rig->sceneObject().position(), kRigStart + eng::Vec3{0, 0, 3}), 1e-5f);
}

TEST_F(RaceCamera, OnTheTrackTheRigChasesAtUpToAFifthAndTheCameraEasesIntoTheTrackPose) {
  director().StartCameraFollow();
  const eng::Vec3 camStart = camera->localPosition();
  frames(1);
  EXPECT_NEAR(rig->speed, 0.02f, 1e-6f);
  EXPECT_LT(near(camera->localPosition(), lerp(camStart, FollowTranget::kTrackDifference, 0.05f)), 1e-5f);
  EXPECT_NEAR(camera->localEulerAngles().x, 45.976f + (35.34f - 45.976f) * 0.05f, 1e-3f);
  frames(200);
  EXPECT_NEAR(rig->speed, 0.2f, 1e-4f);
  EXPECT_LT(near(rig->sceneObject().position(), human->hips->position()), 1e-3f);
  EXPECT_LT(near(camera->localPosition(), FollowTranget::kTrackDifference), 1e-3f);

  // A boost makes it lag, then it eases back by itself.
  rig->SetSpeed(0.1f);
  frames(1);
  EXPECT_NEAR(rig->speed, 0.11f, 1e-6f);
}

TEST_F(RaceCamera, OnTheTrackTheRigTurnsATenthOfTheWayToTheHeadingTile) {
  eng::SceneObject& heading = engine->createObject("Heading");
  heading.setLocalEulerAngles({0, 90, 0});
  human->SetTarget(&heading);
  director().StartCameraFollow();
  frames(1);
  const float yaw1 = rig->sceneObject().eulerAngles().y;
  EXPECT_GT(yaw1, 8);
  EXPECT_LT(yaw1, 10);
  frames(120);
  EXPECT_NEAR(rig->sceneObject().eulerAngles().y, 90, 0.1f);
}

TEST_F(RaceCamera, AirborneTheRigCatchesUpFullyAndTheCameraRisesAndTilts) {
  director().StartCameraFollow();
  human->isExitCube = true;
  rig->SetPosZ(-3);
  frames(1);
  EXPECT_NEAR(rig->speed, 0.1f, 1e-6f);
  EXPECT_EQ(rig->difference, (eng::Vec3{0, 8.18f, -3}));
  EXPECT_FLOAT_EQ(rig->angle, 67.3f);
  frames(300);
  EXPECT_NEAR(rig->speed, 1, 1e-3f);
  EXPECT_LT(near(camera->localPosition(), {0, 8.18f, -3}), 1e-3f);
  EXPECT_NEAR(camera->localEulerAngles().x, 67.3f, 1e-2f);
  human->sceneObject().translate({5, -20, 30});
  frames(1);
  EXPECT_LT(near(rig->sceneObject().position(), human->hips->position()), 1e-2f) << "at speed 1 it sits on the hips";

  // Back on the track the track pose returns.
  human->isExitCube = false;
  frames(1);
  EXPECT_EQ(rig->difference, FollowTranget::kTrackDifference);
  EXPECT_FLOAT_EQ(rig->angle, FollowTranget::kTrackAngle);
}

TEST_F(RaceCamera, WithoutARunnerOrAfterEndCameraTheRigStaysPut) {
  rig->SetTarget(nullptr, nullptr);
  rig->SetIsFollow(true);
  const eng::Vec3 at = rig->sceneObject().position();
  const eng::Vec3 camAt = camera->localPosition();
  frames(30);
  EXPECT_EQ(rig->sceneObject().position(), at);
  EXPECT_EQ(camera->localPosition(), camAt);

  director().SetCamera();
  director().StartCameraFollow();
  frames(10);
  director().EndCamera();
  EXPECT_EQ(rig->sceneObject().parent(), game);
  EXPECT_EQ(camera->parent(), &rig->sceneObject());
  EXPECT_FALSE(rig->isFollow);
  const eng::Vec3 home = rig->sceneObject().position();
  human->sceneObject().translate({0, -30, 10});
  frames(30);
  EXPECT_EQ(rig->sceneObject().position(), home);
}

}  // namespace
}  // namespace racetest
