#pragma once
// A fresh data folder and fresh game-data singletons for each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/app_paths.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"

namespace tilefall::test {

// The line a new archive is written as.
inline const std::string kNewArchive =
    R"({"FileVersion":1.5,"ResurgenceTime":null,"IsMusic":true,"IsMusicEffect":true,"Name":"\u6E38\u5BA2",)"
    R"("Gold":0,"Diamond":0,"Crown":0,"Level":1,"Unlock":0,"SelectRoleID":201,"Key":0,"First":true,)"
    R"("TaskInfo":null,"RolePriceInfoList":[{"ID":201,"Price":0}]})"
    "\n";

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilefall-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    engine = std::make_unique<eng::Engine>();  // the event bus lives on a scene object
    dir = pattern;
    eng::setPersistentDataPath(dir.string());
    eng::resources().setRoot(TILEFALL_ASSETS);
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    GameData::Instance().buySucceed = nullptr;
  }
  void TearDown() override {
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path archive() const { return dir / "persistentInfo.json"; }
  // The file once every save so far has reached it.
  std::string archiveBytes() const {
    StaticData::Instance().FlushSaves();
    return ReadBytes(archive());
  }
  // Temporary files of the archive's writes left in the folder.
  int strayTemporaries() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      n += e.path().filename().string().starts_with("persistentInfo.json.tmp") ? 1 : 0;
    return n;
  }
  // Starts the game's data as the boot does.
  void Boot() { StaticData::Instance().InitInfo(); }

  std::unique_ptr<eng::Engine> engine;
  std::filesystem::path dir;
};

}  // namespace tilefall::test
