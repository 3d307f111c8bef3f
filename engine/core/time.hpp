#pragma once
#include <cstdint>

namespace eng {

// The clocks of the frame loop. Game time is scaled by timeScale and stands
// still at 0; real time keeps running. Headless runs advance both by a fixed
// frame so a run replays exactly.
struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0;          // scaled, this frame
  float unscaledDeltaTime = 0;  // real, this frame
  float fixedDeltaTime = 1.0f / 60.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a stalled frame advances the game at most this much
  double time = 0;                       // game seconds since start
  double unscaledTime = 0;               // real seconds since start, frame-quantised
  double realtimeSinceStartup = 0;       // real seconds since start
  std::int64_t frameCount = 0;           // frames started so far
  int targetFrameRate = 60;
  // Accumulated game time not yet consumed by physics steps.
  double fixedAccumulator = 0;
  bool inFixedStep = false;
};

}  // namespace eng
