#pragma once
// What the race director changes that the player sees, as typed signals the
// panels subscribe to (the director never calls a panel), and the one choice
// a panel makes for the race.

#include "engine/ui/signal.hpp"

namespace tilefall {

struct RaceState {
  // The boosted start was chosen: the next start goes through the "js_video"
  // advertisement and the release gives the start boost.
  bool startBoost = false;

  eng::Signal<> levelStarted;       // the start tap: the start tasks and the HUD come up
  eng::Signal<> runnersReleased;    // the race runs: the in-race tasks and the ranking
  eng::Signal<bool, int> raceEnded; // won, and how many AI runners finished first
  eng::Signal<> startScreen;        // back to the start screen (the next level or a replay)
  eng::Signal<> replayReady;        // a replay's level is laid out again: no task group shows
  eng::Signal<> revived;            // the player runs on after a fall
  eng::Signal<> guideShown;         // the first-race guide (time stands still)
  eng::Signal<float> energyChanged; // the boost energy, 0..1 of its maximum
};

}  // namespace tilefall
