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
};

// $XDG_DATA_HOME/tilefall, else ~/.local/share/tilefall, else ./tilefall-data.
std::filesystem::path defaultDataDir();

// Creates the folder when missing and proves it writable. Returns an error text on failure.
std::optional<std::string> prepareDataDir(const std::filesystem::path& dir);

// Points the engine's paths at the options and makes an engine with the
// first scene loaded. The data folder must have been prepared.
std::unique_ptr<eng::Engine> launch(const LaunchOptions& options);

}  // namespace tilefall
