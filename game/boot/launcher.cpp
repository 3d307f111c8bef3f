/*
 * Takes a data folder from its choice to a running engine. defaultDataDir picks a path,
 * prepareDataDir creates and probes it, claimDataDir locks it and checks the save file, and launch
 * sets the process-wide path, preferences and settings from it before building the engine.
 * prepareDataDir and lockDataDir hand failures back as text, while claimDataDir prints them and
 * returns a status. launch neither probes nor locks, so those calls are up to its caller.
 */
#include "game/boot/launcher.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/core/app_paths.hpp"
#include "engine/core/file_io.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "game/boot/game_settings.hpp"
#include "game/data/json_record.hpp"
#include "game/data/static_data.hpp"
#include "game/register_components.hpp"

namespace tilefall {

std::filesystem::path defaultDataDir() {
  // A variable that is set but empty counts as unset, and the next choice is tried.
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
    // Flushing brings a full disk or a refused write to light before the stream is tested; the end
    // of the block then closes the file ahead of its removal.
    out.flush();
    if (!out) return "data folder " + dir.string() + " is not writable";
  }
  std::filesystem::remove(probe, ec);
  return std::nullopt;
}

std::optional<std::string> lockDataDir(const std::filesystem::path& dir) {
  // Folders this process holds; the lock lives as long as the process (the
  // descriptor stays open), so a crash lets it go with everything else.
  static std::set<std::string> held;
  std::error_code ec;
  const std::string key = std::filesystem::weakly_canonical(dir, ec).string();
  // flock treats a second open of the file as a rival even within one process, so without this
  // return a folder already held here would be reported as used by another game.
  if (held.contains(key)) return std::nullopt;
  const std::filesystem::path file = dir / ".lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot lock the data folder " + dir.string() + ": " + std::strerror(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, so the reason flock failed is kept first.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return "the data folder " + dir.string() + " is in use by another running game";
    return "cannot lock the data folder " + dir.string() + ": " + std::strerror(err);
  }
  held.insert(key);
  return std::nullopt;
}

int claimDataDir(const std::filesystem::path& dir) {
  if (auto error = lockDataDir(dir)) {
    std::fprintf(stderr, "tilefall: %s\n", error->c_str());
    return 2;
  }
  const std::filesystem::path archive = dir / StaticData::ArchiveFileName;
  // Unreadable content is the game's to set aside; a file that cannot be read
  // at all may hold whole progress, so the game does not start on a new one.
  const eng::FileRead file = eng::readFile(archive, json_record::kMaxTextBytes);
  if (file.status == eng::FileRead::Status::Failed) {
    std::fprintf(stderr, "tilefall: the save file is left as it is: %s\n", file.error.c_str());
    return 2;
  }
  // This has to follow the lock: without it, a temporary could belong to a save that another game
  // is still writing.
  eng::removeStaleTemporaries(archive);
  eng::removeStaleTemporaries(dir / "preferences.json");
  return 0;
}

std::unique_ptr<eng::Engine> launch(const LaunchOptions& options) {
  eng::setPersistentDataPath(options.dataDir.string());
  eng::preferences().reset();
  loadGameSettings(options.dataDir / "settings.json");
  // loadGameSettings replaces every setting, so the override has to come after it.
  if (options.paramUrl) gameSettings().paramUrl = *options.paramUrl;
  if (eng::resources().root() != options.assetsDir) {
    eng::resources().setRoot(options.assetsDir);
    eng::clearTemplateCache();
  }
  if (options.freshLevel) {
    StaticData& data = StaticData::Instance();
    auto fresh = data.CreatePlayerInfo();
    fresh->Level = *options.freshLevel;
    data.SavePlayerInfo(data.ArchiveFilePath(), *fresh);
  }
  // The component types have to be registered before loadSceneNow builds a scene that uses them.
  registerGameComponents();
  eng::EngineConfig config;
  config.headless = options.headless;
  config.seed = options.seed;
  auto engine = std::make_unique<eng::Engine>(config);
  engine->loadSceneNow(options.firstScene);
  return engine;
}

}  // namespace tilefall
