#pragma once
// The game's state that the race changes and the panels show. It lives in
// the engine's context, so a fresh context is a fresh game state.
//
// Dependencies point one way: the race writes here, the panels subscribe and
// display, and neither includes the other.

#include "game/state/level_tasks.hpp"
#include "game/state/race_state.hpp"

namespace tilefall {

struct GameState {
  LevelTasks tasks;
  RaceState race;
};

GameState& gameState();

}  // namespace tilefall
