// The mix as a player hears it: a whole race and the award chain after it
// (boxes, gems, the skin offer), played through SDL2_mixer into SDL's disk
// audio driver in real time, so no sound card and no display are needed.
// The recording is read back and must keep headroom.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay.hpp"
#include "engine/audio/audio.hpp"
#include "engine/platform/mixer_audio.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/role_manager.hpp"
#include "support/autoplay_fixture.hpp"

namespace tilefall {
namespace {

// Forwards to the mixer and remembers which clips started, so the test knows
// what it heard and can pile effects on the moments the race is busiest.
class CountingAudio final : public eng::AudioBackend {
 public:
  explicit CountingAudio(std::unique_ptr<eng::AudioBackend> out) : out_(std::move(out)) {}
  void play(std::uintptr_t voice, const eng::AudioClip& clip, float volume, bool loop) override {
    out_->play(voice, clip, volume, loop);
  }
  void stop(std::uintptr_t voice) override { out_->stop(voice); }
  void setVolume(std::uintptr_t voice, float volume) override { out_->setVolume(voice, volume); }
  void playOneShot(std::uintptr_t voice, const eng::AudioClip& clip, float volume) override {
    ++started[clip.path];
    out_->playOneShot(voice, clip, volume);
  }
  std::map<std::string, int> started;

 private:
  std::unique_ptr<eng::AudioBackend> out_;
};

struct Levels {
  double seconds = 0;
  double peakDb = -200, rmsDb = -200;
  long fullScale = 0;  // samples at the limits of 16 bits: clipped
};

Levels Measure(const std::filesystem::path& file, int rate, int channels) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Levels l;
  const std::size_t n = bytes.size() / 2;
  if (n == 0) return l;
  int peak = 0;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto lo = static_cast<std::uint8_t>(bytes[2 * i]), hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    const int s = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    peak = std::max(peak, std::abs(s));
    l.fullScale += s >= 32767 || s <= -32767;
    sum += static_cast<double>(s) * s;
  }
  l.seconds = static_cast<double>(n) / channels / rate;
  l.peakDb = 20 * std::log10(std::max(peak, 1) / 32768.0);
  l.rmsDb = 10 * std::log10(std::max(sum / static_cast<double>(n), 1.0) / (32768.0 * 32768.0));
  return l;
}

// A driven game (see the fixture) whose sound goes to SDL's disk driver.
class MixTest : public AutoplayTest {
 protected:
  void SetUp() override {
    AutoplayTest::SetUp();
    recording = dir / "mix.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  }
  void TearDown() override {
    AutoplayTest::TearDown();
    eng::setAudioBackend(nullptr);
  }

  std::filesystem::path recording;
};

TEST_F(MixTest, ARaceWithEveryEffectKeepsHeadroom) {
  auto mixer = eng::platform::MixerAudio::open();
  ASSERT_NE(mixer, nullptr) << "SDL's disk audio driver did not open";
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  ASSERT_EQ(format, AUDIO_S16LSB) << "the reader expects 16-bit little-endian samples";
  auto counting = std::make_unique<CountingAudio>(std::move(mixer));
  CountingAudio& heard = *counting;
  eng::setAudioBackend(std::move(counting));

  // A returning player at level 3: the boxes and the skin offer follow the result.
  ASSERT_NO_FATAL_FAILURE(start(3, 3, /*returning=*/true));
  Autoplay::Options options;
  options.allOut = true;
  options.races = 2;
  Autoplay driver(*engine, options);
  BattleManager& bm = BattleManager::Instance();

  // Real time, so the sounds overlap as they would on a phone. On top of the
  // race's own sounds, every boost also gets a collision and every pickup a
  // fall: the two effects that depend on where the others are.
  // The run ends when continue on the result has prepared the next race.
  const auto start = std::chrono::steady_clock::now();
  bool raced = false;
  for (std::int64_t frame = 0; frame < 60 * 150 && driver.step(); ++frame) {
    const int boosts = heard.started["Music/SpeedUp"], pickups = heard.started["Music/Diamond"];
    engine->runFrame();
    if (heard.started["Music/SpeedUp"] > boosts) bm.PlaySoundEffect(SoundType::PengZuang2);
    if (heard.started["Music/Diamond"] > pickups) bm.PlaySoundEffect(SoundType::Shed);
    std::this_thread::sleep_until(start + std::chrono::microseconds((frame + 1) * 1000000 / 60));
    if (!driver.records().empty() && !bm.IsStartLevel) raced = true;
    if (raced && bm.IsStartLevel) break;
  }
  const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(raced) << "the race and its award chain did not finish";
  std::map<std::string, int> started = heard.started;
  engine.reset();
  RoleManager::Instance().CleanAllRole();
  eng::setAudioBackend(nullptr);  // closes the device: the recording is complete

  for (const char* clip : {"Music/PengZuang2", "Music/Shed", "Music/SpeedUp", "Music/Diamond", "Music/Terminus2",
                           "Music/Button", "Music/BoxOpen", "Music/Coin"})
    EXPECT_GT(started[clip], 0) << clip << " never played";
  const int boosts = started["Music/SpeedUp2"] + started["Music/SpeedUp3"] + started["Music/SpeedUp4"];
  EXPECT_GT(boosts, 0);

  const Levels l = Measure(recording, rate, channels);
  // TILEFALL_KEEP_MIX=FILE keeps the recording (raw 16-bit stereo) to listen to.
  if (const char* keep = std::getenv("TILEFALL_KEEP_MIX"))
    std::filesystem::copy_file(recording, keep, std::filesystem::copy_options::overwrite_existing);
  std::printf("mix: %.1f s recorded of %.1f s played; peak %.2f dBFS, %ld clipped samples, RMS %.1f dBFS\n",
              l.seconds, played, l.peakDb, l.fullScale, l.rmsDb);
  RecordProperty("peak_dbfs", std::to_string(l.peakDb));
  RecordProperty("clipped_samples", std::to_string(l.fullScale));
  EXPECT_GT(l.seconds, played * 0.8) << "the device fell behind: the recording is not the race";
  EXPECT_GT(l.rmsDb, -40) << "the recording is all but silent";
  EXPECT_EQ(l.fullScale, 0);
  EXPECT_LT(l.peakDb, -1.0);
}

}  // namespace
}  // namespace tilefall
