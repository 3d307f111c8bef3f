// The AI runners' decision by strength: catch-up speeds, teleport behind the
// human runner, dropping out.

#include "game/core/timer_system.hpp"
#include "track_fixture.hpp"

namespace racetest {
namespace {

using tilefall::AIType;
using tilefall::Player;

class AiDecision : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    BuildScene(false);
    human = &makeRunner("Human", 10, false);
    human->id = 60;
    director().player.reset(human);
  }
  Player& ai(AIType type, float base, int gap) {
    Player& p = makeRunner("AI", base, true);
    p.SetAIType(type);
    p.id = human->id - gap;
    p.isMove = true;  // no track under it: it never lands, which the decision does not mind
    return p;
  }
  Player* human = nullptr;
};

TEST_F(AiDecision, HighRunnerCatchesUpWhenBehindAndEasesBackAfterTwoSeconds) {
  Player& p = ai(AIType::High, 17, 4);
  frames(1);
  EXPECT_FLOAT_EQ(p.speed, 18) << "the player's base speed + 8";
  p.id = human->id - 3;
  frames(119);
  EXPECT_FLOAT_EQ(p.speed, 18) << "two seconds at the catch-up speed";
  frames(2);
  EXPECT_LT(p.speed, 18);
  frames(300);
  EXPECT_NEAR(p.speed, 17, 0.01f);
  EXPECT_GT(p.speed, 17) << "2 % of the difference per frame never quite arrives";

  // Falling behind again: back within 0.2 of its base, the catch-up applies again.
  p.id = human->id - 10;
  frames(1);
  EXPECT_FLOAT_EQ(p.speed, 18);
  EXPECT_FLOAT_EQ(p.aiRandomTime, 0);
}

TEST_F(AiDecision, CatchUpSpeedDoesNotDependOnTheRunnersOwnBase) {
  struct Case {
    float base, start;
    float expected;
  };
  // A fast runner is slowed to 18; a runner already boosted past its base keeps its speed.
  for (const Case c : {Case{21, 21, 18}, Case{12, 12, 18}, Case{17, 17.2f, 18}, Case{17, 17.3f, 17.3f}}) {
    Player& p = ai(AIType::High, c.base, 4);
    p.speed = c.start;
    frames(1);
    EXPECT_FLOAT_EQ(p.speed, c.expected) << "base " << c.base << " speed " << c.start;
    engine->destroy(p.sceneObject());
  }
}

TEST_F(AiDecision, MediumAndLowDropOutMoreThanFiveTilesBehind) {
  for (AIType type : {AIType::Medium, AIType::Low}) {
    Player& five = ai(type, 17, 5);
    Player& six = ai(type, 17, 6);
    Player& ahead = ai(type, 17, -20);
    frames(1);
    EXPECT_TRUE(five.sceneObject().activeSelf());
    EXPECT_FALSE(six.sceneObject().activeSelf());
    EXPECT_TRUE(ahead.sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(five.speed, 17) << "no catch-up for these strengths";
    six.id = human->id;
    frames(5);
    EXPECT_FALSE(six.sceneObject().activeSelf()) << "for the rest of the race";
  }
  Player& high = ai(AIType::High, 17, 40);
  frames(1);
  EXPECT_TRUE(high.sceneObject().activeSelf()) << "a High runner never drops out";
}

TEST_F(AiDecision, APlayerOnAForkIsAsFarAheadAsTheMainPathBesideIt) {
  // 80 main tiles and a side lane of three beside tiles 58 to 60: ids 80 to 82.
  tilefall::Level& lv = makeTrack(80);
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& t = engine->createObject("Fork" + std::to_string(i), &lv.sceneObject());
    t.setLayer(eng::layers::index("Cube"));
    t.setLocalPosition({6, 0, kTileLength * static_cast<float>(58 + i)});
    t.addComponent<eng::BoxShape>().setSize({4, 0.5f, kTileLength});
    t.addComponent<tilefall::Cube>();
  }
  lv.onCreate();
  ASSERT_EQ(lv.Progress(82), 60);
  human->id = 82;  // on the lane, beside tile 60
  EXPECT_EQ(human->Progress(), 60);

  Player& medium = ai(AIType::Medium, 17, 0);
  medium.id = 57;  // 3 tiles behind on the track, 25 by tile number
  Player& high = ai(AIType::High, 17, 0);
  high.id = 20;  // 40 behind on the track, 62 by tile number
  for (Player* p : {&medium, &high}) p->hips->setPosition({0, 50, 0});  // out of the ground probe's reach
  frames(1);
  EXPECT_TRUE(medium.sceneObject().activeSelf()) << "stays in the race";
  EXPECT_EQ(tilefall::TimerSystem::Instance().TaskCount(), 0u) << "no teleport for a runner 40 tiles behind";
  EXPECT_FLOAT_EQ(high.speed, 18) << "but it catches up";
}

TEST_F(AiDecision, FarBehindHighRunnerIsPutBackBehindThePlayerAboutTwoSecondsLater) {
  makeTrack(80, 0.25f, 10);
  Player& p = ai(AIType::High, 17, 51);
  p.ranking = 8;
  frames(1);  // schedules one teleport
  p.isMove = false;
  const eng::Vec3 before = p.hips->position();
  frames(119);
  EXPECT_EQ(p.hips->position(), before);
  frames(2);
  const eng::SceneObject& target = tile(60 - 24);
  EXPECT_NEAR(distance(p.hips->position(), target.position() + eng::Vec3{0, 0.5f, 0}), 0, 1e-4f);
  EXPECT_NEAR(p.hips->eulerAngles().y, 10, 1e-3f);
}

TEST_F(AiDecision, TeleportOutsideTheTrackOrOfAGoneRunnerDoesNothing) {
  makeTrack(80);
  Player& outside = ai(AIType::High, 17, 51);
  outside.ranking = 30;  // 60 - 90 < 0
  Player& gone = ai(AIType::High, 17, 51);
  gone.ranking = 2;
  frames(1);
  outside.isMove = false;
  gone.isMove = false;
  const eng::Vec3 before = outside.hips->position();
  engine->destroy(gone.sceneObject());
  bool later = false;
  tilefall::TimerSystem::Instance().AddTimeTask([&later] { later = true; }, 2.5f);
  frames(160);
  EXPECT_EQ(outside.hips->position(), before);
  EXPECT_TRUE(later) << "the timer service keeps running";
}

}  // namespace
}  // namespace racetest
