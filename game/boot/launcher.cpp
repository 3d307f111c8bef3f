#include "game/boot/launcher.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/app_paths.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "game/boot/game_settings.hpp"
#include "game/register_components.hpp"

namespace tilefall {

std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tilefall";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tilefall";
  return std::filesystem::path("tilefall-data");
}

std::optional<std::string> prepareDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create data folder " + dir.string() + ": " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "data folder " + dir.string() + " is not a folder";
  const auto probe = dir / ".write-test";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out << "ok";
    out.flush();
    if (!out) return "data folder " + dir.string() + " is not writable";
  }
  std::filesystem::remove(probe, ec);
  return std::nullopt;
}

std::unique_ptr<eng::Engine> launch(const LaunchOptions& options) {
  eng::setPersistentDataPath(options.dataDir.string());
  eng::preferences().reset();
  loadGameSettings(options.dataDir / "settings.json");
  if (options.paramUrl) gameSettings().paramUrl = *options.paramUrl;
  if (eng::resources().root() != options.assetsDir) {
    eng::resources().setRoot(options.assetsDir);
    eng::clearTemplateCache();
  }
  registerGameComponents();
  eng::EngineConfig config;
  config.headless = options.headless;
  config.seed = options.seed;
  auto engine = std::make_unique<eng::Engine>(config);
  engine->loadSceneNow(options.firstScene);
  return engine;
}

}  // namespace tilefall
