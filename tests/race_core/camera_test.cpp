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

// The runner's root stands as the tile it was created on stands, pitched on
// every level's first tile: the rig under it must stay level all the same,
// on the track and while turning in the air.
TEST_F(RaceCamera, UnderATiltedRunnerTheRigStaysLevelAndTheCameraAboveTheHips) {
  const eng::Vec3 tilts[] = {{3, 0, 0}, {3, 90, 0}, {-6, 200, 4}};
  eng::SceneObject& heading = engine->createObject("Heading");
  heading.setLocalEulerAngles({3, 120, 0});
  for (const eng::Vec3 tilt : tilts) {
    human->sceneObject().setEulerAngles(tilt);
    human->isExitCube = false;
    human->SetTarget(&heading);
    director().SetCamera();
    director().StartCameraFollow();
    frames(600);
    const eng::SceneObject& r = rig->sceneObject();
    EXPECT_GT(dot(r.up(), eng::Vec3::up()), 0.9999f) << "tilt " << tilt.x << "," << tilt.y << "," << tilt.z;
    EXPECT_NEAR(r.eulerAngles().y, 120, 0.1f);
    const float above = camera->position().y - human->hips->position().y;
    EXPECT_NEAR(above, FollowTranget::kTrackDifference.y, 0.05f) << "tilt " << tilt.x << "," << tilt.y;

    // Turning in the air: about the world's up axis.
    human->isExitCube = true;
    human->isMove = true;
    human->leftSpeed = 90;
    human->MoveUpdate();  // no body: only the rig's turn
    frames(1);
    human->isMove = false;
    EXPECT_GT(dot(r.up(), eng::Vec3::up()), 0.9999f) << "tilt " << tilt.x << "," << tilt.y << "," << tilt.z;
  }
}

// Faster across or up and down than the ease follows (a skate, a spring) the
// runner stays near the middle of the picture; ahead it may run away for a
// moment (a boost), behind it may not.
TEST_F(RaceCamera, TheRigKeepsTheRunnerOnALeashExceptAhead) {
  struct Jump {
    eng::Vec3 by;
    eng::Vec3 limit;  // the farthest the hips may then be from the rig: across, up, ahead (negative: behind)
  };
  const Jump jumps[] = {
      {{6, 0, 0}, {FollowTranget::kLeashAcross, 0, 0}},
      {{-6, 0, 0}, {-FollowTranget::kLeashAcross, 0, 0}},
      {{0, 5, 0}, {0, FollowTranget::kLeashUpDown, 0}},
      {{0, -5, 0}, {0, -FollowTranget::kLeashUpDown, 0}},
      {{0, 0, -4}, {0, 0, -FollowTranget::kLeashBehind}},
      {{0, 0, 5}, {0, 0, 5 * 0.8f}},  // ahead only the ease: 0.2 of the way
  };
  director().StartCameraFollow();
  for (const Jump& j : jumps) {
    frames(300);
    ASSERT_NEAR(rig->speed, 0.2f, 1e-3f);
    human->hips->translate(j.by);  // the bone runs; the root, with the rig under it, stays
    frames(1);
    const eng::SceneObject& r = rig->sceneObject();
    const eng::Vec3 off = human->hips->position() - r.position();
    EXPECT_NEAR(dot(off, r.right()), j.limit.x, 1e-3f) << j.by.x << "," << j.by.y << "," << j.by.z;
    EXPECT_NEAR(off.y, j.limit.y, 1e-3f) << j.by.x << "," << j.by.y << "," << j.by.z;
    EXPECT_NEAR(dot(off, r.forward()), j.limit.z, 1e-3f) << j.by.x << "," << j.by.y << "," << j.by.z;
  }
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
