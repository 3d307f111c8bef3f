// The race audio: switches, the falling sound's cooldown on game time, the
// rotation of the background tracks and the fade after a victory.

#include "engine/audio/audio.hpp"
#include "race_fixture.hpp"

namespace racetest {
namespace {

using tilefall::SoundType;

// Plays through the recording audio backend, so the tests check logged events and counts instead
// of sound. The scene is built before the effect clips are loaded into its director.
class RaceAudio : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    BuildScene(false);
    director().LoadSoundEffect();
  }
  // Counts add up over a test, so an unchanged number after a request means that the request was
  // refused.
  int oneShots(const char* clip) const { return eng::recordingAudio()->countOneShots(clip); }
  std::vector<std::string> playedTracks() const {
    std::vector<std::string> out;
    for (const auto& e : eng::recordingAudio()->events())
      if (e.kind == eng::AudioEvent::Play) out.push_back(e.clip);
    return out;
  }
};

TEST_F(RaceAudio, EveryEffectHasItsClip) {
  ASSERT_EQ(director().clip.size(), 9u);
  for (const auto& c : director().clip) EXPECT_NE(c, nullptr);
  director().PlaySoundEffect(SoundType::Terminus2);
  EXPECT_EQ(oneShots("Music/Terminus2"), 1);
}

TEST_F(RaceAudio, StoppingAllMusicCutsEffectsStillSounding) {
  auto* rec = eng::recordingAudio();
  director().PlaySoundEffect(SoundType::Diamond);
  director().PlaySoundEffect(SoundType::Terminus);
  ASSERT_EQ(rec->soundingOneShots(), 2);
  director().StopAllMusic();
  EXPECT_EQ(rec->soundingOneShots(), 0);
}

// An effect needs both switches on. The test tries each one off alone, then both on, and only the
// last request may add to the count.
TEST_F(RaceAudio, MusicOffSilencesEffectsEvenWithTheEffectsSwitchOn) {
  auto& bm = director();
  bm.SetMusic(false);
  bm.SetMusicEffect(true);
  bm.PlaySoundEffect(SoundType::Diamond);
  EXPECT_EQ(oneShots("Music/Diamond"), 0);
  EXPECT_FALSE(bm.bg->enabled());

  bm.SetMusicEffect(false);
  bm.SetMusic(true);
  bm.PlaySoundEffect(SoundType::Diamond);
  EXPECT_EQ(oneShots("Music/Diamond"), 0) << "effects switch off";

  bm.SetMusicEffect(true);
  bm.PlaySoundEffect(SoundType::Diamond);
  EXPECT_EQ(oneShots("Music/Diamond"), 1);
}

TEST_F(RaceAudio, SwitchedOffMusicIgnoresPlayRequests) {
  director().SetMusic(false);
  // Drops what was recorded during setup, so that any track found below comes from the request
  // that follows.
  eng::recordingAudio()->clear();
  director().PlayBgMusic();
  EXPECT_TRUE(playedTracks().empty());
}

// Five seconds are 300 frames of game time. The refused request at frame 60 must not start the
// cooldown again: 60 + 239 = 299 is still too early, and two more frames reach 301 and let the
// sound through. Had the refusal restarted it, only 241 would have passed by then.
TEST_F(RaceAudio, FallingSoundHasAFiveSecondCooldownOnGameTime) {
  auto& bm = director();
  bm.PlaySoundEffect(SoundType::Shed);
  frames(60);
  bm.PlaySoundEffect(SoundType::Shed);
  EXPECT_EQ(oneShots("Music/Shed"), 1);

  // Paused: the cooldown stands still however long real time runs.
  engine->time().timeScale = 0;
  frames(600);
  bm.PlaySoundEffect(SoundType::Shed);
  EXPECT_EQ(oneShots("Music/Shed"), 1);

  engine->time().timeScale = 1;
  frames(239);
  bm.PlaySoundEffect(SoundType::Shed);
  EXPECT_EQ(oneShots("Music/Shed"), 1) << "one frame of cooldown is left";
  frames(2);
  bm.PlaySoundEffect(SoundType::Shed);
  EXPECT_EQ(oneShots("Music/Shed"), 2);
  // Other effects are not held back by it.
  bm.PlaySoundEffect(SoundType::Diamond);
  bm.PlaySoundEffect(SoundType::Diamond);
  EXPECT_EQ(oneShots("Music/Diamond"), 2);
}

// Three tracks in rotation, so the fourth request comes back to the first. Starting one stops the
// others, which the last checks confirm.
TEST_F(RaceAudio, BackgroundTracksTakeTurns) {
  auto& bm = director();
  for (int i = 0; i < 4; ++i) bm.PlayBgMusic();
  EXPECT_EQ(playedTracks(), (std::vector<std::string>{"Music/Background1", "Music/Background2",
                                                      "Music/Background3", "Music/Background1"}));
  EXPECT_TRUE(bm.bg->isPlaying());
  EXPECT_FALSE(bm.bg2->isPlaying());
  EXPECT_FALSE(bm.bg3->isPlaying());
}

TEST_F(RaceAudio, MusicFadesAfterVictoryOnlyWhileTheRaceRuns) {
  auto& bm = director();
  bm.PlayBgMusic();
  // This does not silence the track at once; it asks for a fade, which moves on only while
  // IsStartLevel is set.
  bm.StopBgMusic();
  frames(60);
  EXPECT_FLOAT_EQ(bm.bg->volume(), 1) << "no race started: the start tap is live, no fade";

  bm.IsStartLevel = true;
  frames(1);
  EXPECT_NEAR(bm.bg->volume(), 0.95f, 1e-5f);
  frames(59);
  // Sixty frames of fading in all. Even a fade that keeps 95 % of the volume per frame gets there,
  // as 0.95 to the 60th is about 0.046.
  EXPECT_LT(bm.bg->volume(), 0.05f);
  EXPECT_TRUE(bm.bg->isPlaying()) << "it keeps playing, quietly";

  // The next track starts at full volume and the fade ends.
  bm.PlayBgMusic();
  // A request still pending here would go on to fade the new track, so the volume is checked again
  // five frames later.
  EXPECT_FALSE(bm.isStopMusic);
  EXPECT_FLOAT_EQ(bm.bg2->volume(), 1);
  frames(5);
  EXPECT_FLOAT_EQ(bm.bg2->volume(), 1);
}

}  // namespace
}  // namespace racetest
