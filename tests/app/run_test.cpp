// The executable's one run path, each option in both modes: headless, and
// with a window, stood in for by a display that runs the same frames without
// a screen (stopping at the screenshot frame as the window does) and lets the
// test look at the engine before every frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/png_io.hpp"
#include "game/boot/game_settings.hpp"
#include "game/data/game_data.hpp"
#include "game/effects/fps.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/level.hpp"
#include "game/race/role_manager.hpp"
#include "game/ui/shop_panel.hpp"
#include "support/fresh_game.hpp"

namespace tilefall {
namespace {

namespace fs = std::filesystem;

// Runs the game through HeadlessDisplay with a wrapper around beforeFrame. A test sets look and
// noDisplay before the run, and reads options and offscreenAsked after it to see what the game
// asked of its display.
class StandIn : public Display {
 public:
  // No value means the display can be used; a text in noDisplay is the reason it cannot.
  std::optional<std::string> problem(bool offscreen) override {
    offscreenAsked = offscreen;
    return noDisplay;
  }
  int run(const eng::platform::WindowOptions& o, const eng::platform::WindowedRun& r) override {
    options = o;
    // A copy, since r is const and its own beforeFrame is still called from the wrapper. The
    // wrapper may capture by reference because the run ends before this method returns.
    eng::platform::WindowedRun watched = r;
    if (!o.screenshot.empty()) watched.frameLimit = o.screenshotFrame;
    watched.beforeFrame = [&](eng::Engine& e) {
      // The frame just run, "drawn" grey, as the window hands it over.
      const std::int64_t f = e.time().frameCount;
      // At 0 no frame has run yet, so there is nothing to hand over. drawFrame chooses the frames
      // and frameDrawn takes their pixels at 4 bytes each: 80x120 makes 38400 bytes.
      if (o.offscreenFrames && f > 0 && r.drawFrame && r.drawFrame(f) && r.frameDrawn)
        r.frameDrawn(e, o.width, o.height, std::vector<std::uint8_t>(static_cast<std::size_t>(o.width) * o.height * 4, 128));
      // Called ahead of the game's own step, so a test sees what the last frame left, even when
      // that step then returns false.
      if (look) look(e);
      return !r.beforeFrame || r.beforeFrame(e);
    };
    return HeadlessDisplay().run(o, watched);
  }

  std::function<void(eng::Engine&)> look;
  std::optional<std::string> noDisplay;
  eng::platform::WindowOptions options;
  bool offscreenAsked = false;
};

struct Mode {
  const char* name;
  bool headless;
};
// The order matters: tests that need only the window take kModes[1].
constexpr Mode kModes[] = {{"headless", true}, {"window", false}};

class RunPath : public ::testing::Test {
 protected:
  void SetUp() override { game.setUp("runpath"); }
  void TearDown() override {
    // The fixture keeps no engine of its own, so it passes an empty holder.
    std::unique_ptr<eng::Engine> none;
    game.tearDown(none);
  }

  // Parses `args` as the command line would be (with --headless in that
  // mode) and runs the game through `display`; the exit status.
  int Run(Mode mode, std::vector<std::string> args, StandIn& display) {
    // These objects outlive a run, so the tables, game data and roles of the previous mode are
    // dropped before the next one starts.
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    RoleManager::Instance().CleanAllRole();
    // Each mode gets its own data folder, so the window pass does not start from what the headless
    // pass saved.
    args.insert(args.begin(), {"tilefall", "--data-dir", (game.dir() / mode.name).string()});
    if (mode.headless) args.push_back("--headless");
    std::vector<const char*> argv;
    // The pointers lead into args, which must not change from here until parsing is done.
    for (const std::string& a : args) argv.push_back(a.c_str());
    RunOptions options;
    options.assetsDir = TILEFALL_ASSETS;
    // Adding 100 marks an ending in the command line: a refusal with status 2 comes back as 102
    // and cannot pass for a 2 from runGame.
    if (auto status = parseCommandLine(static_cast<int>(argv.size()), argv.data(), options)) return 100 + *status;
    const int status = runGame(options, display);
    RoleManager::Instance().CleanAllRole();
    return status;
  }
  fs::path File(const std::string& name) const { return game.dir() / name; }
  static std::string Read(const fs::path& f) {
    std::ifstream in(f);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testsupport::FreshGame game;
};

TEST_F(RunPath, LevelReportAndTraceWorkInBothModesFromTheFirstRace) {
  for (const Mode mode : kModes) {
    SCOPED_TRACE(mode.name);
    const fs::path report = File(std::string(mode.name) + ".jsonl"), trace = File(std::string(mode.name) + ".png");
    StandIn display;
    std::string firstScene, firstLevel;
    display.look = [&](eng::Engine& e) {
      // Keeps only the first scene, as later ones would hide where the run began; the level name
      // below is kept the same way.
      if (firstScene.empty()) firstScene = e.sceneName();
      if (Level* l = BattleManager::Instance().level.get(); l && firstLevel.empty())
        firstLevel = l->sceneObject().name();
    };
    ASSERT_EQ(Run(mode, {"--level", "7", "--autoplay", "--races", "1", "--report", report.string(), "--trace",
                         trace.string()},
                  display),
              0);
    // A person starts on the splash; the race after it is still the asked level's.
    EXPECT_EQ(firstScene, mode.headless ? "Main" : "Splash");
    EXPECT_NE(firstLevel.find("Level_007"), std::string::npos) << firstLevel;
    const std::string lines = Read(report);
    // One race was asked for, so the report has exactly one line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(lines.rfind("{\"level\":7,\"template\":7,", 0), 0u) << lines;
    EXPECT_GT(fs::file_size(trace), 0u);
    EXPECT_EQ(display.options.scriptedInput, true);
  }
}

TEST_F(RunPath, AScreenshotRunRacesTheAskedLevel) {
  StandIn display;
  std::string level;
  display.look = [&](eng::Engine&) {
    // Overwritten at each look, so the name left is that of the last level seen before the run
    // stopped.
    if (Level* l = BattleManager::Instance().level.get()) level = l->sceneObject().name();
  };
  const std::string shot = File("shot.png").string();
  ASSERT_EQ(Run(kModes[1], {"--level", "12", "--screenshot", shot, "--at-frame", "300"}, display), 0);
  EXPECT_NE(level.find("Level_012"), std::string::npos) << level;
  EXPECT_EQ(display.options.screenshot, shot);
  EXPECT_TRUE(display.offscreenAsked);
}

TEST_F(RunPath, AFilmStripCollectsTheAskedFramesIntoOnePicture) {
  StandIn display;
  const fs::path sheet = File("strip.png");
  // The looks of a 100 frame run see counts 0 to 99, so frame 100 is never handed over.
  ASSERT_EQ(Run(kModes[1], {"--scene", "Main", "--film-strip", sheet.string(), "--every", "20", "--frames", "100",
                            "--size", "80x120"},
                display),
            0);
  EXPECT_TRUE(display.options.offscreenFrames);
  EXPECT_TRUE(display.offscreenAsked);
  // Frames 20, 40, 60 and 80 (the stand-in hands a frame over before the
  // next, so the last is not among them), each shrunk by 4 to 20x30, on one
  // row with 4 dark pixels around each.
  eng::platform::Pixels px;
  ASSERT_TRUE(eng::platform::readPng(sheet.string(), px));
  // Four pictures have five margins, 80 + 20 = 100 wide, and the single row is 30 + 8 = 38 high.
  EXPECT_EQ(px.width, 4 * 20 + 5 * 4);
  EXPECT_EQ(px.height, 30 + 2 * 4);
}

TEST_F(RunPath, TapsFramesSizeSeedAndSettingsWorkInBothModes) {
  for (const Mode mode : kModes) {
    SCOPED_TRACE(mode.name);
    StandIn display;
    struct Seen {
      std::int64_t frame = 0;
      int width = 0, height = 0;
      std::uint64_t seed = 0;
      bool shopShown = false, fps = false;
    } seen;
    display.look = [&](eng::Engine& e) {
      // The values are matched by position, so they must follow the order of Seen's fields. Each
      // look replaces the last, which leaves the state before the final frame.
      seen = {e.time().frameCount, e.screenWidth(), e.screenHeight(), e.config().seed,
              ShopPanel::Find() && ShopPanel::Find()->IsShown(), e.findComponent<FPS>() != nullptr};
    };
    std::vector<std::string> args = {"--scene", "Main",      "--tap",       "30:UIRoot/StartPanel/Shop",
                                     "--frames", "90",       "--size",      "360x640",
                                     "--seed",  "9",         "--param-url", "http://127.0.0.1:9/param"};
    // Refused together with --headless, so only the window pass asks for it, and the check of
    // seen.fps expects it only there.
    if (!mode.headless) args.push_back("--fps");
    ASSERT_EQ(Run(mode, args, display), 0);
    EXPECT_EQ(seen.frame, 89) << "the look before the last frame";
    EXPECT_TRUE(seen.shopShown) << "the tap opened the shop";
    EXPECT_EQ(seen.width, 360);
    EXPECT_EQ(seen.height, 640);
    EXPECT_EQ(seen.seed, 9u);
    EXPECT_EQ(seen.fps, !mode.headless);
    EXPECT_EQ(gameSettings().paramUrl, "http://127.0.0.1:9/param");
    // The path contains the mode's name, so the file from the headless pass cannot satisfy the
    // window pass.
    EXPECT_TRUE(fs::is_regular_file(game.dir() / mode.name / "persistentInfo.json"));
  }
}

TEST_F(RunPath, WhatTheGameCannotRunWithoutEndsTheRunWithAFailure) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool noDisplay = false;
  };
  const fs::path assets = File("assets");
  fs::copy(TILEFALL_ASSETS, assets, fs::copy_options::recursive);
  // Only the copy is damaged, because the other tests read the original folder. The --assets
  // option of the case replaces the folder that Run sets.
  fs::remove(assets / "Prefabs" / "Level" / "Level_001.template.json");
  const std::vector<Case> cases = {
      {"an unknown first scene", {"--scene", "Nowhere"}},
      {"a level without its template", {"--assets", assets.string()}},
      {"a report that cannot be written", {"--autoplay", "--report", "/proc/tilefall/report.jsonl"}},
      {"a window without a display", {}, true},
  };
  for (const Mode mode : kModes) {
    for (const Case& c : cases) {
      // A headless run needs no screen, so this case has no meaning there.
      if (c.noDisplay && mode.headless) continue;
      SCOPED_TRACE(std::string(mode.name) + ": " + c.what);
      StandIn display;
      if (c.noDisplay) display.noDisplay = "no screen here";
      // Stays 0 when the run is refused before its first frame, which also satisfies the limit
      // below.
      std::int64_t frames = 0;
      display.look = [&](eng::Engine& e) { frames = e.time().frameCount; };
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--frames", "600"});  // a run that goes on fails here instead of hanging
      // A refused command line would give 100 or more, so a 2 shows that the options were accepted
      // and the run itself failed.
      EXPECT_EQ(Run(mode, args, display), 2);
      EXPECT_LT(frames, 300) << "it stops at once (a window after its splash) instead of running on";
    }
  }
}

}  // namespace
}  // namespace tilefall
