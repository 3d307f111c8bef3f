// The engine's process-wide state: one reset leaves nothing behind, while
// the running engine and the log's wiring stay as they were.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "engine/audio/audio.hpp"
#include "engine/core/app_paths.hpp"
#include "engine/core/context.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

// Checks that eng::resetContext returns the engine's process-wide state to its starting point. The
// first test changes one piece of state at a time, resets, and asks whether that piece is fresh
// again; the second resets while an engine is running, then starts another. A reset clears the
// asset root too, so it has to be set again before anything is loaded. Each test gets its own
// temporary folder, and TearDown resets once more so that nothing passes on to the next test.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilefall-context-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer;
    // afterwards pattern holds the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    eng::resetContext();
    std::error_code ec;
    // This overload reports failure through ec, so a failed removal does not throw out of
    // TearDown.
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

TEST_F(ContextTest, AResetForgetsEveryPieceOfState) {
  // Holding the old object keeps its address in use, so a different pointer after the reset really
  // means a new object.
  std::shared_ptr<const void> before;  // what the piece held before the reset
  struct Case {
    const char* piece;
    std::function<void()> dirty;  // runs with the test assets as root
    std::function<bool()> fresh;  // runs after the reset, with the root set again
  };
  const Case cases[] = {
      {"data folder", [&] { eng::setPersistentDataPath(dir.string()); },
       [] { return eng::persistentDataPath() == "."; }},
      {"preferences",
       [&] {
         eng::setPersistentDataPath(dir.string());
         eng::preferences().setString("k", "v");
         std::filesystem::remove(dir / "preferences.json");  // only the memory copy remains
       },
       [&] {
         // The reset put the data folder back to ".", so it must point at the test folder again
         // before the preferences are read.
         eng::setPersistentDataPath(dir.string());
         return !eng::preferences().hasKey("k");
       }},
      {"templates", [&] { before = eng::loadTemplate("Prefabs/Inner"); },
       [&] { return before && eng::loadTemplate("Prefabs/Inner") != before; }},
      {"sprites", [&] { before = eng::loadSprite("Folder/picture"); },
       [&] { return before && eng::loadSprite("Folder/picture") != before; }},
      {"sound clips", [&] { before = eng::loadClip("Folder/clip"); },
       [&] { return before && eng::loadClip("Folder/clip") != before; }},
      {"render settings", [] { eng::renderSettings().ambient = {1, 0, 0, 1}; },
       [] { return eng::renderSettings().ambient.g > 0; }},
      {"audio backend",
       [] {
         if (auto clip = eng::loadClip("Folder/clip")) eng::audioBackend().playOneShot(1, *clip, 1);
       },
       [] { return eng::recordingAudio() && eng::recordingAudio()->events().empty(); }},
      {"text shaper", [] { eng::setTextShaper(std::make_shared<eng::FixedAdvanceShaper>()); },
       [] { return eng::textShaperVersion() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    // Cleared so that an object from an earlier case cannot stand in for a load that failed in
    // this one.
    before.reset();
    eng::resources().setRoot(assetsDir());
    c.dirty();
    eng::resetContext();
    EXPECT_TRUE(eng::resources().root().empty()) << "the asset root goes too";
    eng::resources().setRoot(assetsDir());
    EXPECT_TRUE(c.fresh());
  }
}

TEST_F(ContextTest, TheRunningEngineAndTheLogStayAndASecondEngineStartsClean) {
  eng::resources().setRoot(assetsDir());
  eng::LogCapture log;
  // The level is set before the reset and tested after it: the info line must still be dropped and
  // the warning still captured.
  eng::log::setMinimumLevel(eng::LogLevel::Warning);
  std::shared_ptr<const eng::Template> first;
  {
    // The inner scope destroys this engine before the test checks that none is current.
    eng::Engine a;
    first = eng::loadTemplate("Prefabs/Inner");
    eng::renderSettings().sunColor = {0, 0, 0, 1};
    eng::resetContext();
    EXPECT_EQ(eng::Engine::currentOrNull(), &a);
    eng::log::info("dropped by the level");
    eng::log::warning("heard after the reset");
  }
  EXPECT_EQ(log.count("heard after the reset"), 1);
  EXPECT_EQ(log.count("dropped by the level"), 0);
  EXPECT_EQ(eng::Engine::currentOrNull(), nullptr);

  eng::resetContext();
  eng::resources().setRoot(assetsDir());
  eng::Engine b;
  EXPECT_EQ(&eng::Engine::current(), &b);
  // The first template is still held here, so the two addresses can differ only if it was loaded
  // anew.
  EXPECT_NE(eng::loadTemplate("Prefabs/Inner"), first);
  EXPECT_GT(eng::renderSettings().sunColor.r, 0);
}

}  // namespace
}  // namespace enginetest
