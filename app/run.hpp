#pragma once
// One run of the game, the same with a window and headless: the data folder,
// the fresh archive of --level, the first scene, scripted taps, the built-in
// player with its report and trace, and the exit status. Only the showing of
// frames differs: that is the Display's.

#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "engine/platform/window.hpp"

namespace tilefall {

class Display {
 public:
  virtual ~Display() = default;
  // Why no window can be shown, or none. `offscreen`: only a screenshot is asked for.
  virtual std::optional<std::string> problem(bool offscreen) = 0;
  // Makes the engine through `run` and runs its frames in a window; the exit status.
  virtual int run(const eng::platform::WindowOptions& options, const eng::platform::WindowedRun& run) = 0;
};

// Fixed 1/60 s frames as fast as they run, shown nowhere.
class HeadlessDisplay : public Display {
 public:
  std::optional<std::string> problem(bool) override { return std::nullopt; }
  int run(const eng::platform::WindowOptions& options, const eng::platform::WindowedRun& run) override;
};

// Runs the game as `options` ask, its frames shown by `display` (a window,
// or HeadlessDisplay for --headless); the exit status.
int runGame(const RunOptions& options, Display& display);

}  // namespace tilefall
