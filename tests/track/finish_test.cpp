// The finish line on a real level: arrivals, places, the manner of the
// human runner's arrival, the balls; and the crown.

#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "game/ui/task_panel.hpp"
#include "game/race/terminus.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "track_fixture.hpp"

namespace tracktest {
namespace {

using tilefall::Player;
using tilefall::Terminus;

// Starts each test in a released race on level 1 and gives short access to the line, the progress
// record and the result panel. Tests call Victory directly instead of running the field to the
// finish.
class Finish : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    StartRace(1);
    info()->First = false;
    Release();
  }
  Terminus& line() { return *level().terminus; }
  // True only while every ball is kinematic, so a single freed ball makes it false.
  bool Frozen() {
    for (const auto& b : line().rigidbodies)
      if (!b->isKinematic()) return false;
    return true;
  }
  tilefall::TaskInfo& progress() { return *tilefall::UIManager::Instance().taskPanel->Present(); }
  tilefall::OverPanel& result() { return *tilefall::UIManager::Instance().overPanel; }
};

TEST_F(Finish, ThePlaceIsTheAiRunnersAheadPlusOne) {
  struct Case {
    int aheadOfHuman;
    int place;
  };
  for (const Case c : {Case{0, 1}, Case{3, 4}}) {
    SCOPED_TRACE(c.aheadOfHuman);
    // Rebuilds the whole race for each case, because arrivals, the ranking count and played sounds
    // would otherwise carry over. The framework's own TearDown then closes the last one.
    TearDown();
    SetUp();
    EXPECT_TRUE(Frozen()) << "the balls hang still until the first arrival";
    auto field = ais();
    for (int i = 0; i < c.aheadOfHuman; ++i) line().Victory(*field[static_cast<std::size_t>(i)]);
    // The director counts only the AI arrivals, so three ahead give a ranking of 3 and the human
    // place 4.
    EXPECT_EQ(director().ranking, c.aheadOfHuman);
    EXPECT_FALSE(line().isVictory);
    line().Victory(human());
    EXPECT_TRUE(line().isVictory);
    EXPECT_TRUE(human().isOver);
    EXPECT_FALSE(Frozen()) << "the balls fall";
    EXPECT_TRUE(line().effect->activeSelf());
    EXPECT_EQ(progress().Ranking, c.place);
    EXPECT_TRUE(result().IsShown());
    EXPECT_TRUE(result().isWin);
    EXPECT_EQ(audio().countOneShots("Music/Terminus"), c.place == 1 ? 1 : 0);
    EXPECT_EQ(audio().countOneShots("Music/Terminus2"), 1);
    // The camera glides into the finish viewpoint.
    eng::SceneObject& cam = eng::Camera::main()->sceneObject();
    // The camera becomes a child of the viewpoint, so arriving there means a local position of
    // zero and no local rotation.
    EXPECT_EQ(cam.parent(), line().cameraPos.get());
    frames(65);
    EXPECT_LT(cam.localPosition().length(), 1e-3f);
    EXPECT_LT(eng::angleBetween(cam.localRotation(), eng::Quat{}), 0.1f);
  }
}

TEST_F(Finish, ArrivingInTheAirOrOnTheTrackIsReportedAsSuch) {
  for (const bool airborne : {true, false}) {
    TearDown();
    SetUp();
    // Set by hand right before the arrival, with no frame in between that could update it from the
    // runner's real contact with the track.
    human().isExitCube = airborne;
    line().Victory(human());
    EXPECT_EQ(progress().PassLevelManner,
              airborne ? tilefall::PassLevelType::Flight : tilefall::PassLevelType::Move);
  }
}

TEST_F(Finish, EveryRunnerArrivesOnceAndOnlyTheHumanWins) {
  Player& first = *ais()[0];
  line().Victory(first);
  // The second call must change nothing: the ranking stays 1.
  line().Victory(first);  // more balls of the same runner
  EXPECT_EQ(director().ranking, 1);
  EXPECT_TRUE(first.isOver);
  EXPECT_FALSE(result().IsShown());
  line().Victory(human());
  const int place = progress().Ranking;
  Player& late = *ais()[1];
  line().Victory(late);
  EXPECT_TRUE(late.isOver) << "stopped";
  // One AI before the human and one after make 2, while players holds 3 because the human is in it
  // as well.
  EXPECT_EQ(director().ranking, 2) << "and counted";
  EXPECT_EQ(progress().Ranking, place) << "no second victory";
  EXPECT_EQ(audio().countOneShots("Music/Terminus2"), 1);
  EXPECT_EQ(line().players.size(), 3u);
}

TEST_F(Finish, ABallTouchedByAnythingButARunnerStaysFrozen) {
  auto* ball = line().rigidbodies.front()->sceneObject().getComponent<tilefall::TerminuBall>();
  eng::SceneObject& crate = engine->createObject("Crate");
  eng::Collision touch;
  touch.sceneObject = &crate;
  ball->onCollisionEnter(touch);
  crate.setTag("Role");  // tagged, but no runner above it
  ball->onCollisionEnter(touch);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(line().players.empty());
  // The hips lie below the object that carries the Player, so the ball has to look up the
  // hierarchy to find the runner. The Role tag alone, as on the crate, is not enough.
  touch.sceneObject = ais()[2]->hips.get();
  ball->onCollisionEnter(touch);
  EXPECT_EQ(line().players.size(), 1u);
  EXPECT_FALSE(Frozen());
}

}  // namespace
}  // namespace tracktest
