// tilefall: the game's executable.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "game/boot/launcher.hpp"

#ifndef TILEFALL_SOURCE_ASSETS
#define TILEFALL_SOURCE_ASSETS "assets"
#endif

int main(int argc, char** argv) {
  CLI::App app{"Tilefall: a ragdoll race down a track of tiles."};
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  std::string assetsDir = TILEFALL_SOURCE_ASSETS;
  std::uint64_t seed = 1;
  std::string scene;
  std::string paramUrl;
  app.add_flag("--headless", headless, "Run without a window, with fixed 1/60 s frames, as fast as possible");
  app.add_option("--frames", frames, "Stop after this many frames (0: run until the game quits)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", dataDir, "Folder for the save file and preferences (default: $XDG_DATA_HOME/tilefall)");
  app.add_option("--assets", assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
  app.add_option("--seed", seed, "Seed of the random generator");
  app.add_option("--scene", scene, "First scene: Splash or Main (default: Splash with a window, Main headless)");
  app.add_option("--param-url", paramUrl, "Address of the remote parameter fetched during the splash");
  CLI11_PARSE(app, argc, argv);

  tilefall::LaunchOptions options;
  options.headless = headless;
  options.seed = seed;
  options.assetsDir = assetsDir;
  options.firstScene = !scene.empty() ? scene : (headless ? "Main" : "Splash");
  if (!paramUrl.empty()) options.paramUrl = paramUrl;
  options.dataDir = dataDir.empty() ? tilefall::defaultDataDir() : std::filesystem::path(dataDir);
  if (auto error = tilefall::prepareDataDir(options.dataDir)) {
    std::fprintf(stderr, "tilefall: %s\n", error->c_str());
    return 2;
  }
  if (!headless) {
    std::fprintf(stderr, "tilefall: this build has no window yet; run it with --headless (see --help)\n");
    return 2;
  }

  auto engine = tilefall::launch(options);
  if (frames > 0) {
    engine->runFrames(frames);
  } else {
    while (!engine->quitRequested()) engine->runFrame();
  }
  return 0;
}
