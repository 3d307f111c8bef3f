// tilefall: the game's executable.
#include "app/command_line.hpp"
#include "app/run.hpp"
#include "engine/platform/window.hpp"

#ifndef TILEFALL_SOURCE_ASSETS
// Used when the build defines no folder; being relative, it is looked up from the working
// directory.
#define TILEFALL_SOURCE_ASSETS "assets"
#endif

namespace {

// The SDL window with OpenGL, SDL input and SDL2_mixer audio.
class SdlDisplay : public tilefall::Display {
 public:
  std::optional<std::string> problem(bool offscreen) override { return eng::platform::displayProblem(offscreen); }
  int run(const eng::platform::WindowOptions& options, const eng::platform::WindowedRun& run) override {
    return eng::platform::runWindowed(options, run);
  }
};

}  // namespace

int main(int argc, char** argv) {
  tilefall::RunOptions options;
  // Set before parsing, so the default is already in place when the options are read.
  options.assetsDir = TILEFALL_SOURCE_ASSETS;
  // A status here ends the process with that exit code before a display is made or the game
  // starts.
  if (auto status = tilefall::parseCommandLine(argc, argv, options)) return *status;
  if (options.headless) {
    tilefall::HeadlessDisplay headless;
    return tilefall::runGame(options, headless);
  }
  SdlDisplay window;
  return tilefall::runGame(options, window);
}
