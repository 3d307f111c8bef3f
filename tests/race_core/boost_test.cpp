// The two boosts, their overlap, the energy they drain and the effects they show.

#include "engine/core/resources.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "runner_fixture.hpp"

namespace racetest {
namespace {

using tilefall::Player;

// The fixture gives a human runner of base speed 10 a camera rig and makes it the director's
// player. A factor of 1.5 then turns 10 into 15, the value the tests look for while either boost
// holds.
class Boost : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    BuildScene(false);
    director().LoadSoundEffect();
    human = &makeRunner("Human", 10, false, true);
    director().player.reset(human);
    frames(1);
    human->StartLevel();  // finds the rig: from now on the runner counts as the human runner
    // Without a rig both boosts are refused, so a failed lookup stops here instead of showing up
    // as wrong speeds in every test.
    ASSERT_TRUE(human->cameraPos);
  }
  // The arguments are the length in seconds and the factor: two seconds at 10 * 1.5 = 15.
  void pad() { human->SpeedUp(eng::Color::white(), 2, 1.5f); }
  // Converts seconds to frames at 60 a second. Adding a half rounds to the nearest frame, so a
  // product just under a whole number loses none: 1.95 s gives 117 frames.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  Player* human = nullptr;
};

TEST_F(Boost, PadBoostLastsTwoSecondsAndASecondPadRestartsIt) {
  pad();
  EXPECT_FLOAT_EQ(human->speed, 15);
  seconds(1.5f);
  pad();
  EXPECT_FLOAT_EQ(human->speed, 15) << "not multiplied twice";
  // This is 3.45 s after the first pad, well past its own end at 2 s, so a speed of 15 proves the
  // second pad restarted the clock. The new end is at 3.5 s, and the next step lands at 3.55 s.
  seconds(1.95f);
  EXPECT_FLOAT_EQ(human->speed, 15);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(human->speed, 10);
  EXPECT_FALSE(human->isSpeedUp);
}

TEST_F(Boost, ButtonAndPadOverlapWithoutChangingTheSpeedTwice) {
  // Button held through a pad boost; released before the pad ends.
  pad();
  human->ClickSpeedUp(eng::Color::white(), 1.5f);
  EXPECT_FLOAT_EQ(human->speed, 15);
  seconds(1);
  human->CleanClickSpeedUp();
  EXPECT_FLOAT_EQ(human->speed, 15) << "the pad still runs";
  seconds(1.1f);
  EXPECT_FLOAT_EQ(human->speed, 10);

  // The pad ends while the button is held.
  director().AddEnergy(100);
  // Holding costs 20 energy a second, so the 2.1 s below use 42 of the 100 just added and the bar
  // does not run dry.
  human->ClickSpeedUp(eng::Color::white(), 1.5f);
  pad();
  EXPECT_FLOAT_EQ(human->speed, 15);
  seconds(2.1f);
  EXPECT_FALSE(human->isSpeedUp);
  EXPECT_FLOAT_EQ(human->speed, 15) << "the button still holds";
  human->ClickSpeedUp(eng::Color::white(), 1.5f);
  EXPECT_FLOAT_EQ(human->speed, 15) << "a second press while held is ignored";
  // One release is enough after two presses, because the ignored press is not counted.
  human->CleanClickSpeedUp();
  EXPECT_FLOAT_EQ(human->speed, 10);
  human->CleanClickSpeedUp();
  EXPECT_FLOAT_EQ(human->speed, 10) << "a release without a press changes nothing";
}

// The drain is 20 a second: 4.9 s take 98 and leave 2. The next 0.2 s would take 4, which shows
// the stop at 0.
TEST_F(Boost, HoldingTheButtonDrainsAFullBarInFiveSeconds) {
  auto& bm = director();
  bm.AddEnergy(100);
  human->ClickSpeedUp(eng::Color::white(), 1.5f);
  seconds(4.9f);
  EXPECT_GT(bm.energy, 0);
  EXPECT_NEAR(bm.energy, 2, 0.01f);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(bm.energy, 0) << "never below 0";
}

TEST_F(Boost, EnergyStaysBetweenZeroAndTheMaximum) {
  auto& bm = director();
  // Eleven steps of 10 add up to 110, so the last one must be cut off at 100.
  for (int i = 0; i < 11; ++i) bm.AddEnergy(10);
  EXPECT_FLOAT_EQ(bm.energy, 100);
  bm.AddEnergy(-250);
  EXPECT_FLOAT_EQ(bm.energy, 0);
}

TEST_F(Boost, RunnersWithoutTheRigNeverBoost) {
  Player& ai = makeRunner("AI", 17, true);
  frames(1);
  ai.StartLevel();
  ai.SpeedUp(eng::Color::white(), 2, 1.5f);
  ai.ClickSpeedUp(eng::Color::white(), 1.5f);
  // An accepted boost would have made this 25.5.
  EXPECT_FLOAT_EQ(ai.speed, 17);
  EXPECT_FALSE(ai.isSpeedUp);
  EXPECT_FALSE(ai.isClickUp);
  // And the human runner before its release has no rig yet.
  Player& fresh = makeRunner("Fresh", 10, false, true);
  frames(1);
  fresh.SpeedUp(eng::Color::white(), 2, 1.5f);
  EXPECT_FLOAT_EQ(fresh.speed, 10);
}

TEST_F(Boost, ABoostStartPlaysTwoSoundsShowsATintedTrailAndTheCameraLags) {
  human->SetMeshColor(eng::Color{1, 0, 0, 1});  // no body mesh here: the pad colour is used
  pad();
  EXPECT_EQ(audio().countOneShots("Music/SpeedUp"), 1);
  // One of three sounds goes with the fixed one. Summing the counts accepts whichever was picked,
  // but exactly one of them.
  EXPECT_EQ(audio().countOneShots("Music/SpeedUp2") + audio().countOneShots("Music/SpeedUp3") +
                audio().countOneShots("Music/SpeedUp4"),
            1);
  // Half of the 0.2 the rig reaches on the track, from where it eases back up.
  EXPECT_FLOAT_EQ(human->cameraPos->speed, 0.1f);

  eng::SceneObject* trail = human->speedUpEffect.get();
  ASSERT_NE(trail, nullptr) << "the trail effect template is an asset of the race";
  EXPECT_EQ(trail->parent(), human->hips.get());
  EXPECT_EQ(trail->localPosition(), eng::Vec3{});
  std::vector<eng::ParticleSystem*> systems;
  trail->getComponentsInChildren(systems);
  ASSERT_GE(systems.size(), 2u);
  // The tint is the white passed by the pad, not the red mesh colour set above, with the alpha
  // lowered to 100 of 255.
  EXPECT_EQ(systems[1]->startColor, (eng::Color{1, 1, 1, 100.0f / 255.0f}));

  seconds(2.1f);
  EXPECT_EQ(human->speedUpEffect.get(), trail) << "the reference is kept";
  EXPECT_FALSE(trail->activeSelf()) << "back in the pool";
  // The pooled trail hangs beside the runner, no longer on its hips, so it does not move with the
  // bone.
  EXPECT_EQ(trail->parent(), human->sceneObject().parent());
}

// The countdown runs in the runner's step, which stops at game over. Three seconds exceed the two
// of the pad, yet nothing resets the speed.
TEST_F(Boost, GameOverRemovesTheTrailButKeepsSpeedAndFlags) {
  pad();
  human->GameOver();
  EXPECT_FLOAT_EQ(human->speed, 15);
  EXPECT_TRUE(human->isSpeedUp);
  // Both an empty reference and a switched-off trail count as removed.
  if (eng::SceneObject* trail = human->speedUpEffect.get()) {
    EXPECT_FALSE(trail->activeSelf());
  }
  seconds(3);
  EXPECT_FLOAT_EQ(human->speed, 15) << "an arrived runner's step no longer runs";
}

}  // namespace
}  // namespace racetest
