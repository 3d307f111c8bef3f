// The game state and the data services live in the engine's context: a fresh
// context starts all of them over, with no engine needed.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.hpp"
#include "game/data/static_data.hpp"
#include "game/state/game_state.hpp"

namespace statetest {
namespace {

TEST(GameState, AFreshContextStartsTheStateAndTheTablesOver) {
  tilefall::GameState& state = tilefall::gameState();
  state.race.startBoost = true;
  state.tasks.Set({std::make_shared<tilefall::TaskInfo>()}, std::make_shared<tilefall::TaskInfo>());
  int heard = 0;
  state.race.levelStarted.connect([&] { ++heard; });
  tilefall::StaticData::Instance().taskInfoDic.Add(7, std::make_shared<tilefall::TaskInfo>());

  eng::resetContext();
  tilefall::GameState& fresh = tilefall::gameState();
  EXPECT_FALSE(fresh.race.startBoost);
  EXPECT_TRUE(fresh.tasks.taskInfos.empty());
  EXPECT_EQ(fresh.tasks.present, nullptr);
  fresh.race.levelStarted.emit();
  EXPECT_EQ(heard, 0) << "an old subscriber is gone with its context";
  EXPECT_EQ(tilefall::StaticData::Instance().GetTaskInfo(7), nullptr);
}

}  // namespace
}  // namespace statetest
