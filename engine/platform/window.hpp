#pragma once
// The windowed run of the engine: an SDL2 window with an OpenGL 3.3 core
// context (OpenGL ES 3.0 on the phone), SDL input, SDL2_mixer audio, the
// FreeType text shaper and the renderer, and the frame loop paced to the
// engine's target frame rate with vsync.
//
// Screenshot runs draw into an offscreen target of the asked size, advance
// fixed 1/60 s frames like a headless run (so they replay exactly), draw only
// the asked frame (or the last `statsFrames` up to it), write it as a PNG and stop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace eng::platform {

struct WindowOptions {
  std::string title = "Tilefall";
  int width = 540;  // window size in screen units; the drawable may have more pixels (high DPI)
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string fontFile;       // the bundled font; empty: texts use the headless estimate and draw nothing
  std::string screenshot;     // when set: write frame `screenshotFrame` to this PNG and stop
  std::int64_t screenshotFrame = 1;
  bool scriptedInput = false;  // keep the engine's own input source (a built-in player drives the game)
  // Like a screenshot run (offscreen, fixed frames), but drawing the frames
  // `WindowedRun::drawFrame` asks for and handing each to `WindowedRun::frameDrawn`.
  bool offscreenFrames = false;
  bool printStats = false;     // print draw calls, triangles and frame times at the end
  // Screenshot runs: frames drawn (and measured) up to and including the
  // screenshot's, so that the figures are of that screen in its steady state.
  std::int64_t statsFrames = 1;
};

// Why no window can be opened (no display, no video driver), or none. With
// `offscreenIsEnough` (screenshots) SDL's offscreen driver counts as a display.
std::optional<std::string> displayProblem(bool offscreenIsEnough = false);

struct WindowedRun {
  // Makes the engine with its first scene; called once the window, audio and text are up.
  std::function<std::unique_ptr<Engine>()> makeEngine;
  // Called before every frame; false ends the run.
  std::function<bool(Engine&)> beforeFrame;
  std::int64_t frameLimit = 0;  // 0: until the game quits or the window closes
  // With `WindowOptions::offscreenFrames`: whether to draw the coming frame, and what was drawn.
  std::function<bool(std::int64_t frame)> drawFrame;
  std::function<void(const Engine&, int width, int height, const std::vector<std::uint8_t>& rgba)> frameDrawn;
};

// Runs until the game quits, the window closes or a limit is reached; the process exit code.
int runWindowed(const WindowOptions& options, const WindowedRun& run);

}  // namespace eng::platform
