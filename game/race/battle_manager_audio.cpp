// The race's sound: three background tracks that take turns, nine effects
// played as one-shots on one source, the two switches, the music fade after
// a victory and the cooldown of the falling sound.
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "game/race/battle_manager.hpp"

namespace tilefall {

namespace {

constexpr const char* kClipPaths[kSoundTypeCount] = {
    "Music/PengZuang2", "Music/Shed",    "Music/SpeedUp",  "Music/SpeedUp2", "Music/SpeedUp3",
    "Music/SpeedUp4",   "Music/Diamond", "Music/Terminus", "Music/Terminus2",
};

constexpr float kShedCooldown = 5.0f;
constexpr float kFadeKeep = 0.95f;  // each fading frame keeps 95 % of the volume

void Switch(const eng::Ref<eng::AudioSource>& source, bool on) {
  if (eng::AudioSource* s = source.get()) s->setEnabled(on);
}

void Stop(const eng::Ref<eng::AudioSource>& source) {
  if (eng::AudioSource* s = source.get()) s->stop();
}

}  // namespace

void BattleManager::SetMusic(bool isOn) {
  isMusic = isOn;
  Switch(audio, isOn);
  Switch(pZAudio, isOn);
  Switch(bg, isOn);
  Switch(bg2, isOn);
  Switch(bg3, isOn);
  if (isOn) PlayBgMusic();
}

void BattleManager::SetMusicEffect(bool isOn) {
  isMusicEffect = isOn;
  Switch(audio, isOn);
  Switch(pZAudio, isOn);
}

void BattleManager::LoadSoundEffect() {
  clip.assign(kSoundTypeCount, nullptr);
  for (int i = 0; i < kSoundTypeCount; ++i) clip[static_cast<std::size_t>(i)] = eng::loadClip(kClipPaths[i]);
}

void BattleManager::PlaySoundEffect(SoundType type) {
  if (!isMusic || !isMusicEffect) return;
  if (clip.empty()) LoadSoundEffect();
  if (type == SoundType::Shed) {
    if (shedTime > 0) return;
    shedTime = kShedCooldown;
  }
  const auto slot = static_cast<std::size_t>(type);
  if (slot >= clip.size() || !clip[slot]) return;  // unknown kind or a missing clip: silent
  if (eng::AudioSource* s = audio.get()) s->playOneShot(*clip[slot]);
}

void BattleManager::PlayBgMusic() {
  StopAllMusic();
  const eng::Ref<eng::AudioSource>* tracks[3] = {&bg, &bg2, &bg3};
  isStopMusic = false;
  if (eng::AudioSource* track = tracks[bgIndex % 3]->get()) {
    track->setVolume(1);
    track->play();
  }
  bgIndex = (bgIndex + 1) % 3;
}

void BattleManager::StopAllMusic() {
  Stop(audio);
  Stop(bg);
  Stop(bg2);
  Stop(bg3);
}

void BattleManager::MusicFadeStep() {
  for (const eng::Ref<eng::AudioSource>* track : {&bg, &bg2, &bg3})
    if (eng::AudioSource* s = track->get()) s->setVolume(s->volume() * kFadeKeep);
}

}  // namespace tilefall
