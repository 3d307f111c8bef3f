#pragma once

namespace tilefall {

// The race's sound effects; the value is the slot in BattleManager::clip.
enum class SoundType : int {
  PengZuang2 = 0,  // a boosted bump
  Shed = 1,        // falling off
  SpeedUp = 2,
  SpeedUp2 = 3,
  SpeedUp3 = 4,
  SpeedUp4 = 5,
  Diamond = 6,    // pickup
  Terminus = 7,   // first place
  Terminus2 = 8,  // any finish
};

inline constexpr int kSoundTypeCount = 9;

}  // namespace tilefall
