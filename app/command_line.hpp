#pragma once
// The executable's options: every one is defined, parsed and checked here,
// for both the window and the headless run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/window.hpp"

namespace tilefall {

struct ScriptedTap {
  std::int64_t frame = 0;
  std::string path;  // a UI element, as UIRoot/StartPanel/Shop
  bool operator<(const ScriptedTap& o) const { return frame < o.frame; }
};

struct RunOptions {
  bool headless = false;
  std::int64_t frames = 0;  // 0: until the game quits
  std::string dataDir;      // empty: the default per-user folder
  std::string assetsDir;
  std::uint64_t seed = 1;
  std::string scene;  // empty: Splash with a window, Main headless
  std::string paramUrl;
  int level = 0;  // 0: keep the archive's level; else a fresh archive at this level
  std::vector<ScriptedTap> taps;  // in frame order
  std::vector<std::int64_t> backPresses;  // frames of a press of the back button (Escape), in order

  bool autoplay = false;
  int races = 1;
  bool untilPassed = false;
  bool allOut = false;
  bool novice = false;  // --skill novice: play as a new player
  std::string report;
  std::string trace;

  // A contact sheet of every filmEvery-th frame, drawn offscreen.
  std::string filmStrip;
  int filmEvery = 60;

  bool showFps = false;
  eng::platform::WindowOptions window;  // the size applies headless too: the layout and taps use it
};

// Reads the command line into `out`. Returns the exit status when the run
// ends here: 0 after --help, nonzero with one line on stderr for an option
// that is malformed or does not apply to the asked mode.
std::optional<int> parseCommandLine(int argc, const char* const* argv, RunOptions& out);

// Prints "tilefall: MESSAGE" on standard error; the exit status of a refused run (2).
int Refuse(const std::string& message);

}  // namespace tilefall
