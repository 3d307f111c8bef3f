#pragma once
// The screens' sounds: a tap on any button or toggle, a treasure box opening,
// a gem reaching its counter, a skin unlocked and a refused purchase. They
// play as one-shots on the race director's second effects source: both sound
// switches silence it, and starting the next music track (which stops the
// first effects source) does not cut a tap that is still sounding.

#include <cstddef>

namespace eng {
class SceneObject;
}

namespace tilefall {

enum class UiSound { Button, BoxOpen, Coin, Unlock, No };
inline constexpr std::size_t kUiSoundCount = static_cast<std::size_t>(UiSound::No) + 1;  // keep No last

// Resource path of a sound's clip ("Music/Button", ...).
const char* UiSoundPath(UiSound sound);

// Plays the sound unless the music or the effects are switched off; silent
// without a race director.
void PlayUiSound(UiSound sound);

// Every button and toggle below `root` (inactive ones too) plays the button
// sound when clicked; for the panels of the UI root, wired once.
void AttachButtonSounds(eng::SceneObject& root);

}  // namespace tilefall
