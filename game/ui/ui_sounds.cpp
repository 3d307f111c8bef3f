/*
 * Finds the clip path of a UI sound, plays it as a one-shot when the race director and both
 * switches allow it, and connects the tap sound to a tree of controls.
 */
#include "game/ui/ui_sounds.hpp"

#include <array>

#include "engine/audio/audio.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "game/race/battle_manager.hpp"

namespace tilefall {

namespace {

// Indexed by the enum's value, so the order must match UiSound: Coin is 2 and picks the third
// path.
constexpr std::array<const char*, kUiSoundCount> kPaths = {"Music/Button", "Music/BoxOpen", "Music/Coin",
                                                          "Music/Unlock", "Music/No"};

}  // namespace

const char* UiSoundPath(UiSound sound) { return kPaths[static_cast<std::size_t>(sound)]; }

void PlayUiSound(UiSound sound) {
  BattleManager* bm = BattleManager::InstanceIfAlive();
  if (!bm || !bm->isMusic || !bm->isMusicEffect) return;
  eng::AudioSource* source = bm->pZAudio.get();
  if (!source) return;
  // The clip store caches by path, so only the first tap loads.
  if (const auto clip = eng::loadClip(UiSoundPath(sound))) source->playOneShot(*clip);
}

// Earlier handlers are not looked for, so a second call on the same root doubles the sound.
// Controls added below it later are not covered.
void AttachButtonSounds(eng::SceneObject& root) {
  for (eng::Button* b : root.getComponentsInChildren<eng::Button>(true))
    b->onClick.connect([] { PlayUiSound(UiSound::Button); });
  for (eng::Toggle* t : root.getComponentsInChildren<eng::Toggle>(true))
    t->onClick.connect([] { PlayUiSound(UiSound::Button); });  // not for a change made by code
}

}  // namespace tilefall
