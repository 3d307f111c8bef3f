#pragma once
// The audio backend over SDL2_mixer. Each source (voice) gets a channel of
// its own from a reserved range, so its clip, loop and volume are separate;
// one-shots go to the free channels above that range and overlap freely, and
// stop with the source that started them.
// Clips are decoded once and kept. A one-shot of a clip that already started
// less than kRestartGap ago is dropped: the two would sound as one, only
// louder, and a burst of contacts would pile up past full scale. With two or
// more one-shots already sounding a new one starts softer (equal power),
// so a pile of effects keeps the mix's headroom.

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio.hpp"

namespace eng::platform {

class MixerAudio final : public AudioBackend {
 public:
  static constexpr int kVoiceChannels = 16;
  static constexpr int kChannels = 48;
  static constexpr Uint32 kRestartGapMs = 60;

  // Null (with a warning) when no audio device opens; the game then stays silent.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void play(std::uintptr_t voice, const AudioClip& clip, float volume, bool loop) override;
  void stop(std::uintptr_t voice) override;
  void setVolume(std::uintptr_t voice, float volume) override;
  void playOneShot(std::uintptr_t voice, const AudioClip& clip, float volume) override;
  void setPaused(bool paused) override;

 private:
  MixerAudio() = default;
  Mix_Chunk* chunk(const AudioClip& clip);
  int channelOf(std::uintptr_t voice, bool create);

  struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
  std::unordered_map<std::uintptr_t, int> channels_;
  std::uintptr_t oneShotVoice_[kChannels] = {};  // the source that started each one-shot channel's sound
  const Mix_Chunk* oneShotChunk_[kChannels] = {};  // and the clip it started, and when
  Uint32 oneShotStart_[kChannels] = {};
};

}  // namespace eng::platform
