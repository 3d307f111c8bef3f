// The built-in driver plays real races on the shipped levels, through input only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/autoplay.hpp"
#include "app/trace_image.hpp"
#include "game/boot/launcher.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/role_manager.hpp"

namespace tilefall {
namespace {

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tilefall-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Plays `races` races from a fresh archive at `level`; returns the report lines.
  std::vector<std::string> play(int level, int races, std::uint64_t seed, std::vector<RaceTrace>* traces = nullptr) {
    std::filesystem::remove(dir / "persistentInfo.json");
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    RoleManager::Instance().CleanAllRole();  // process-wide: still lists the runners of an earlier engine
    LaunchOptions o;
    o.dataDir = dir;
    o.assetsDir = TILEFALL_ASSETS;
    o.seed = seed;
    auto engine = launch(o);
    GameData::Instance().PlayerInfo()->Level = level;
    Autoplay::Options options;
    options.races = races;
    Autoplay driver(*engine, options);
    std::vector<std::string> lines;
    driver.onRace = [&](const RaceRecord& r) { lines.push_back(r.json()); };
    for (int guard = 0; guard < 60 * 60 * 10 && driver.step(); ++guard) engine->runFrame();
    if (traces) *traces = driver.traces();
    return lines;
  }

  std::filesystem::path dir;
};

TEST_F(AutoplayTest, PlaysARaceToItsResultAndReportsIt) {
  std::vector<RaceTrace> traces;
  const auto lines = play(1, 1, 7, &traces);
  ASSERT_EQ(lines.size(), 1u);
  const auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["template"], 1);
  EXPECT_TRUE(j["result"] == "win" || j["result"] == "fail");
  EXPECT_GT(j["seconds"].get<double>(), 5.0);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].runners.size(), 10u);
  EXPECT_FALSE(traces[0].tiles.empty());
  const auto png = dir / "trace.png";
  EXPECT_EQ(writeTracePng(png, traces), "");
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(AutoplayTest, TheSameSeedReplaysTheSameRace) {
  const auto first = play(3, 1, 42);
  const auto second = play(3, 1, 42);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace tilefall
