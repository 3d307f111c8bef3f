#pragma once
// Settings of an installation that are not player progress: read from
// "<data folder>/settings.json" when it exists, overridden on the command line.
//   {"paramUrl": "https://example.org/param", "paramTimeoutMs": 5000, "paramMaxBytes": 16384}
// paramMaxBytes is capped at kParamMaxBytesLimit.

#include <cstddef>
#include <filesystem>
#include <string>

namespace tilefall {

// An answer larger than this is never read, whatever the settings file asks.
constexpr std::size_t kParamMaxBytesLimit = 1024 * 1024;

struct GameSettings {
  // Address of the remote parameter fetched during the splash; empty: no fetch succeeds.
  std::string paramUrl;
  long paramTimeoutMs = 5000;
  std::size_t paramMaxBytes = 16 * 1024;
};

GameSettings& gameSettings();
// Replaces the settings with those of `file` (defaults when it is missing); logs unreadable files.
void loadGameSettings(const std::filesystem::path& file);

}  // namespace tilefall
