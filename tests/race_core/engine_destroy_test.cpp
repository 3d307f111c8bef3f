// The race takes the camera back out of the finish line in the very frame the
// old track is destroyed; an object moved out from under a parent destroyed
// in this frame must live on, whole and usable.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"

namespace racetest {
namespace {

struct Counter : eng::Component {
  int frames = 0;
  void onFrame() override { ++frames; }
};

TEST(DestroyedParent, AChildMovedOutBeforeTheEndOfTheFrameSurvives) {
  eng::Engine e;
  eng::SceneObject& home = e.createObject("Home");
  eng::SceneObject& track = e.createObject("Track");
  eng::SceneObject& camera = e.createObject("Camera", &track);
  eng::SceneObject& lens = e.createObject("Lens", &camera);
  auto& counter = lens.addComponent<Counter>();
  eng::SceneObject& flag = e.createObject("Flag", &track);
  e.runFrames(1);

  e.destroy(track);
  EXPECT_TRUE(camera.isBeingDestroyed());
  camera.setParent(&home, true);
  EXPECT_FALSE(camera.isBeingDestroyed());
  EXPECT_FALSE(counter.isBeingDestroyed());
  EXPECT_EQ(lens.getComponent<Counter>(), &counter);
  eng::Ref<eng::SceneObject> flagRef(flag), cameraRef(camera);
  e.runFrames(1);

  EXPECT_FALSE(flagRef) << "what stayed under the track is gone";
  ASSERT_TRUE(cameraRef.valid());
  const int seen = counter.frames;
  e.runFrames(3);
  EXPECT_EQ(counter.frames, seen + 3) << "its components still run";
}

TEST(DestroyedParent, AnObjectDestroyedItselfStaysDoomedWhereverItMoves) {
  eng::Engine e;
  eng::SceneObject& home = e.createObject("Home");
  eng::SceneObject& track = e.createObject("Track");
  eng::SceneObject& ball = e.createObject("Ball", &track);
  eng::SceneObject& doomedChild = e.createObject("DoomedChild", &ball);
  auto& gone = ball.addComponent<Counter>();
  e.destroy(track);
  e.destroy(doomedChild);
  e.destroy(gone);
  ball.setParent(&home, true);
  EXPECT_FALSE(ball.isBeingDestroyed());
  EXPECT_TRUE(doomedChild.isBeingDestroyed());
  EXPECT_TRUE(gone.isBeingDestroyed());
  eng::Ref<eng::SceneObject> ballRef(ball), childRef(doomedChild);
  e.runFrames(1);
  EXPECT_TRUE(ballRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ball.getComponent<Counter>(), nullptr);

  // Moving under another doomed object saves nothing.
  eng::SceneObject& other = e.createObject("Other");
  eng::SceneObject& box = e.createObject("Box", &home);
  e.destroy(home);
  box.setParent(&e.createObject("Doomed2"), true);
  e.destroy(*box.parent());
  eng::Ref<eng::SceneObject> boxRef(box);
  e.runFrames(1);
  EXPECT_FALSE(boxRef);
  EXPECT_TRUE(eng::Ref<eng::SceneObject>(other));
}

}  // namespace
}  // namespace racetest
