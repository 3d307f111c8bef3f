#pragma once
// Starting the game the way the executable does, shared with tests and
// benchmarks: the data folder, the assets, the engine, the first scene.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.hpp"

namespace tilefall {

struct LaunchOptions {
  bool headless = true;
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;  // empty: the default per-user folder
  std::filesystem::path assetsDir;
  std::string firstScene = "Main";
  // Overrides the remote parameter address of the settings file.
  std::optional<std::string> paramUrl;
  // Replaces the archive with a fresh one at this level before the first scene builds.
  std::optional<int> freshLevel;
};

// $XDG_DATA_HOME/tilefall, else ~/.local/share/tilefall, else ./tilefall-data.
std::filesystem::path defaultDataDir();

// Creates the folder when missing and proves it writable. Returns an error text on failure.
std::optional<std::string> prepareDataDir(const std::filesystem::path& dir);

// Makes this process the folder's one user for as long as it runs (an
// exclusive lock: two games on one folder would tear each other's saves),
// refuses a save file that is there but cannot be read (it is left as it is),
// and removes what saves cut short by a crash left behind. On failure prints
// one line and returns the exit status (2); 0 otherwise. Again for the same
// folder in one process it only checks the save file.
int claimDataDir(const std::filesystem::path& dir);
// The lock alone: an error text when another process holds the folder.
std::optional<std::string> lockDataDir(const std::filesystem::path& dir);

// Points the engine's paths at the options and makes an engine with the
// first scene loaded. The data folder must have been prepared. A first scene
// that cannot load leaves the engine failed (Engine::failed).
std::unique_ptr<eng::Engine> launch(const LaunchOptions& options);

}  // namespace tilefall
