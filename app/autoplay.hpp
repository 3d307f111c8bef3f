#pragma once
// A built-in player for headless runs. It plays as a person would, only
// through the input layer: it taps the screen to start, presses the task
// panel's start button, steers the runner by dragging, holds the boost button
// when it has energy, and presses continue on the result panel. It reads the
// game's state only to decide what to do next, as a player reads the screen.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/ui_driver.hpp"

#include "game/race/player.hpp"

namespace tilefall {

struct RaceRecord {
  int level = 0;          // the level number raced
  int templateLevel = 0;  // the number of the level template
  bool win = false;
  int place = 0;  // 1 for first; 0 after a fall
  std::int64_t frames = 0;
  double seconds = 0;  // game time from the release of the runners
  int diamonds = 0, keys = 0, gold = 0, crowns = 0;  // balances after the race
  std::vector<bool> tasks;                            // per task of the level: fulfilled
  bool tasksFulfilled = false;
  std::string json() const;  // one line, no trailing line feed
};

// Positions of every runner over a race, for the trace picture.
struct RaceTrace {
  struct Path {
    bool human = false;
    std::vector<eng::Vec3> points;
  };
  std::vector<Path> runners;
  std::vector<eng::Vec3> tiles;  // centres of the tiles
  std::vector<eng::Vec3> tileHalfX, tileHalfZ;  // half extents of each tile along its axes, world space
};

class Autoplay {
 public:
  struct Options {
    int races = 1;
    std::int64_t maxFramesPerRace = 60 * 240;
  };
  Autoplay(eng::Engine& engine, Options options);

  // Queues the input for the next frame. Returns false when all races are done.
  bool step();
  const std::vector<RaceRecord>& records() const { return records_; }
  const std::vector<RaceTrace>& traces() const { return traces_; }
  // Called with each finished race.
  std::function<void(const RaceRecord&)> onRace;

 private:
  enum class Phase { WaitStart, WaitTaskButton, Racing, Result };
  void press(eng::Vec2 at);
  void moveTo(eng::Vec2 to);
  void release();
  void steer(Player& p);
  void sampleTrace();
  void beginTrace();
  void finishRace(bool win);
  bool tapButton(const eng::SceneObject* button);
  std::optional<eng::Vec2> freePoint() const;

  eng::Engine& engine_;
  Options options_;
  eng::UiDriver ui_;
  Phase phase_ = Phase::WaitStart;
  int wait_ = 0;
  bool held_ = false;
  bool holdingBoost_ = false;
  int boostFrames_ = 0;
  eng::Vec2 pointer_;
  std::int64_t raceStartFrame_ = 0;
  double raceStartTime_ = 0;
  bool released_ = false;
  std::vector<eng::Ref<Player>> traced_;
  std::vector<RaceRecord> records_;
  std::vector<RaceTrace> traces_;
};

}  // namespace tilefall
