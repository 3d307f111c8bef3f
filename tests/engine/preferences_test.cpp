// The preference store: string values by key, kept in the data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/app_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the preference store against a temporary folder of its own and checks what survives on
// disk. The constructor empties the folder, points the data path at it and resets the store; the
// destructor restores the earlier path. The path is set before each reset, so that the store's
// next load uses the right folder. Inside a test, reset() drops the loaded values and forces a
// fresh read.
class Preferences : public ::testing::Test {
 protected:
  Preferences() {
    dir = fs::temp_directory_path() / ("tilefall-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    previous = eng::persistentDataPath();
    eng::setPersistentDataPath(dir.string());
    eng::preferences().reset();
  }
  ~Preferences() override {
    eng::setPersistentDataPath(previous);
    eng::preferences().reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::string previous;
};

TEST_F(Preferences, ValuesPersistAcrossARestart) {
  auto& p = eng::preferences();
  EXPECT_EQ(p.getString("SplashKey"), std::nullopt);
  EXPECT_FALSE(p.hasKey("SplashKey"));
  p.setString("SplashKey", "值 with \"quotes\"");
  p.setString("other", "");
  EXPECT_TRUE(fs::exists(dir / "preferences.json"));
  p.reset();  // as a new process would
  EXPECT_EQ(p.getString("SplashKey"), "值 with \"quotes\"");
  EXPECT_EQ(p.getString("other"), "") << "an empty value is still a value";
  p.deleteKey("other");
  p.reset();
  EXPECT_FALSE(p.hasKey("other"));
  EXPECT_TRUE(p.hasKey("SplashKey"));
}

TEST_F(Preferences, ADamagedFileReadsAsEmptyWithAWarningAndIsReplacedOnTheNextSave) {
  for (const char* content : {"{not json", "[1, 2]", "{\"a\": 1, \"b\": \"kept\"}"}) {
    SCOPED_TRACE(content);
    std::ofstream(dir / "preferences.json") << content;
    auto& p = eng::preferences();
    p.reset();
    eng::LogCapture log;
    EXPECT_FALSE(p.hasKey("a")) << "only string values count";
    // Only the third content is a JSON object: it starts with a brace and a quote. Its number
    // under "a" is passed over without a warning, while "b" is still read.
    const bool object = content[0] == '{' && content[1] == '"';
    EXPECT_EQ(p.getString("b"), object ? std::optional<std::string>("kept") : std::nullopt);
    EXPECT_EQ(log.lines().size(), object ? 0u : 1u);
    // Saving replaces the damaged content, which the reset and read below confirm.
    p.setString("c", "new");
    p.reset();
    EXPECT_EQ(p.getString("c"), "new");
  }
}

}  // namespace
