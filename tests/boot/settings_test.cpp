// The installation's settings file: what it may set, and the bounds an edited
// or hostile file cannot pass.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/boot/game_settings.hpp"

namespace tilefall {
namespace {

TEST(GameSettingsFile, ValuesAreTakenWithinTheirBounds) {
  struct Case {
    const char* text;  // null: no file
    std::string url;
    long timeoutMs;
    std::size_t maxBytes;
  };
  const GameSettings defaults;
  const Case cases[] = {
      {nullptr, "", defaults.paramTimeoutMs, defaults.paramMaxBytes},
      {R"({"paramUrl": "https://example.org/p", "paramTimeoutMs": 900, "paramMaxBytes": 4096})",
       "https://example.org/p", 900, 4096},
      // An endless answer must not be read into memory because the file asks for it.
      {R"({"paramMaxBytes": 18446744073709551615})", "", defaults.paramTimeoutMs, kParamMaxBytesLimit},
      {R"({"paramMaxBytes": 1048577})", "", defaults.paramTimeoutMs, kParamMaxBytesLimit},
      {R"({"paramMaxBytes": 1048576})", "", defaults.paramTimeoutMs, 1048576},
      {R"({"paramMaxBytes": -1, "paramTimeoutMs": 0})", "", defaults.paramTimeoutMs, defaults.paramMaxBytes},
      {"not json", "", defaults.paramTimeoutMs, defaults.paramMaxBytes},
  };
  const auto file = std::filesystem::temp_directory_path() / ("tilefall-settings-" + std::to_string(::getpid()) + ".json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    std::filesystem::remove(file);
    if (c.text) std::ofstream(file) << c.text;
    gameSettings().paramMaxBytes = 1;  // what a load must replace
    loadGameSettings(file);
    EXPECT_EQ(gameSettings().paramUrl, c.url);
    EXPECT_EQ(gameSettings().paramTimeoutMs, c.timeoutMs);
    EXPECT_EQ(gameSettings().paramMaxBytes, c.maxBytes);
  }
  std::filesystem::remove(file);
  gameSettings() = GameSettings{};
}

}  // namespace
}  // namespace tilefall
