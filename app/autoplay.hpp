#pragma once
// A built-in player for headless runs. It plays as a person would, only
// through the input layer: it taps the screen to start, presses the task
// panel's start button, steers the runner by dragging, holds the boost button
// when it has energy, closes the first-play guide, opens the treasure boxes,
// and presses continue on the result panel. It reads the game's state only to
// decide what to do next, as a player reads the screen.
//
// It steers like a skilled player (planner.hpp): it skates sideways off
// switchback legs onto the lower ones, steers flights, runs over pads and
// diamonds, jumps into the finish when the level asks for a finish from the
// air, and watches the others. It plays for the place the level's rank task
// asks, with a margin, on the first attempt, harder on the second and all out
// on the third, so that places spread as a person's would. As a novice it
// plays as a new player does (Options::novice).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/ui_driver.hpp"

#include "app/planner.hpp"
#include "app/track_model.hpp"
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
  // The AI runners by strength (High, Medium, Low): how many raced, how many
  // arrived before the player, how many dropped out of the race.
  std::array<int, 3> aiCount{}, aiAhead{}, aiOut{};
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
    bool untilPassed = false;  // stop after the first race that passes its level
    // Every race as the last of three attempts: shortcuts and boosts whatever
    // the place (otherwise the driver plays for the place the level asks).
    bool allOut = false;
    // A new player: runs the middle of the track and steers only to stay on
    // it, takes what lies on that line, never boosts, takes no shortcut and
    // plays for no task.
    bool novice = false;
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
  void release();
  void race(Player& p);
  void prepareRace();
  PlayGoals goals() const;
  // 1 for the first race at the current level number, 2 after one miss, ...
  int attemptOfLevel() const;
  void send(const RaceModel::FingerStep& e);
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
  // The one finger on the screen during a race, as the model knows it.
  Finger finger_;
  RaceModel model_;
  Planner planner_{model_};
  Move move_;
  int planIn_ = 0;
  bool prepared_ = false;
  bool wasJumping_ = false;
  double jumpSince_ = 0;
  std::int64_t raceStartFrame_ = 0;
  double raceStartTime_ = 0;
  std::vector<eng::Ref<Player>> traced_;
  std::vector<RaceRecord> records_;
  std::vector<RaceTrace> traces_;
};

}  // namespace tilefall
