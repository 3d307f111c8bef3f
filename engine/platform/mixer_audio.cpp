/*
 * Plays sounds on SDL2_mixer channels split into two ranges: the low ones belong to voices, the
 * rest form a group for one-shots. play, stop and setVolume find a voice's channel through
 * channelOf, while playOneShot picks from the group and notes who started what and when. Both ways
 * of playing take decoded clips from the chunk cache, which owns them until the backend is
 * destroyed. open() has to succeed first, as it sets up the device and the channel split.
 */
#include "engine/platform/mixer_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng::platform {
namespace {
constexpr int kOneShotGroup = 1;
// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside are clamped first.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("no audio: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::warning(std::string("no audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  // Reserving keeps the voice channels out of the mixer's own choice of a free channel. The group
  // on the next line covers 16 to 47.
  Mix_ReserveChannels(kVoiceChannels);
  Mix_GroupChannels(kVoiceChannels, kChannels - 1, kOneShotGroup);
  return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
  // The order matters: channels stop before the chunks they read are freed, and the chunks go
  // before the device closes.
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const AudioClip& clip) {
  auto it = chunks_.find(clip.file);
  if (it != chunks_.end()) return it->second.get();
  Mix_Chunk* c = Mix_LoadWAV(clip.file.c_str());
  if (!c) log::warning("cannot load sound " + clip.path + ": " + Mix_GetError());
  // A failed load is remembered too, so it is reported once.
  chunks_.emplace(clip.file, std::unique_ptr<Mix_Chunk, ChunkFree>(c));
  return c;
}

// Returns the voice's channel, or -1 when it has none and create is false or no channel can be
// had.
int MixerAudio::channelOf(std::uintptr_t voice, bool create) {
  if (auto it = channels_.find(voice); it != channels_.end()) return it->second;
  if (!create) return -1;
  // A reserved channel no voice holds; when all are held, the first one that is silent.
  for (int ch = 0; ch < kVoiceChannels; ++ch) {
    const bool held = std::any_of(channels_.begin(), channels_.end(), [ch](const auto& p) { return p.second == ch; });
    if (!held) return channels_[voice] = ch;
  }
  // Taking over a silent channel removes the old owner's entry, so no two voices share one.
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    if (Mix_Playing(it->second) == 0) {
      const int ch = it->second;
      channels_.erase(it);
      return channels_[voice] = ch;
    }
  }
  log::warning("all sound channels of the sources are busy");
  return -1;
}

void MixerAudio::play(std::uintptr_t voice, const AudioClip& clip, float volume, bool loop) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return;
  const int ch = channelOf(voice, true);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  Mix_Volume(ch, mixVolume(volume));
  Mix_PlayChannel(ch, c, loop ? -1 : 0);
}

void MixerAudio::stop(std::uintptr_t voice) {
  // One-shots are stopped before the early return below, because a voice may have started some
  // without holding a channel.
  for (int ch = kVoiceChannels; ch < kChannels; ++ch) {
    if (oneShotVoice_[ch] != voice) continue;
    oneShotVoice_[ch] = 0;
    Mix_HaltChannel(ch);
  }
  const int ch = channelOf(voice, false);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channels_.erase(voice);
}

void MixerAudio::setVolume(std::uintptr_t voice, float volume) {
  const int ch = channelOf(voice, false);
  if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void MixerAudio::playOneShot(std::uintptr_t voice, const AudioClip& clip, float volume) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return;
  const Uint32 now = SDL_GetTicks();
  int sounding = 0;
  for (int k = kVoiceChannels; k < kChannels; ++k) {
    if (!Mix_Playing(k)) continue;
    // Unsigned subtraction stays right when the tick counter wraps round.
    if (oneShotChunk_[k] == c && now - oneShotStart_[k] < kRestartGapMs) return;
    ++sounding;
  }
  // The count excludes the new sound. With two sounding the factor is sqrt(2/3), about 0.82; with
  // seven it is 0.5.
  if (sounding > 1) volume *= std::sqrt(2.0f / static_cast<float>(sounding + 1));
  // A free one-shot channel, else the one playing longest; its volume is set before it starts.
  int ch = Mix_GroupAvailable(kOneShotGroup);
  if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, c, 0) >= 0) {
    oneShotVoice_[ch] = voice;
    oneShotChunk_[ch] = c;
    oneShotStart_[ch] = now;
  }
}

// Paused channels keep their place; the background tracks go on from there.
void MixerAudio::setPaused(bool paused) {
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace eng::platform
