#pragma once

namespace tilefall {

// Strength of an AI runner, stored as its integer value.
enum class AIType : int {
  High = 0,    // catches up: speeds up when behind, teleports when far behind
  Medium = 1,  // drops out when more than 5 tiles behind the player
  Low = 2,     // same as Medium
};

}  // namespace tilefall
