/*
 * Fetches the GameState held in the current engine context's slot.
 */
#include "game/state/game_state.hpp"

#include "engine/core/context.hpp"

namespace tilefall {

GameState& gameState() { return eng::context().slot<GameState>(); }

}  // namespace tilefall
