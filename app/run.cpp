/*
 * Carries out one run and turns its outcome into an exit status. runGame() settles the launch
 * options and data folder, checks the display and the report file, then hands the display a set of
 * callbacks. The display makes the engine through them and calls back around its frames. The
 * callbacks capture runGame()'s locals by reference, which is how taps, the built-in player and
 * the film strip keep their progress between frames. Trace and strip are written only after the
 * display returns 0.
 */
#include "app/run.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/autoplay.hpp"
#include "app/film_strip.hpp"
#include "app/trace_image.hpp"
#include "engine/platform/png_io.hpp"
#include "engine/ui/ui_driver.hpp"
#include "game/boot/launcher.hpp"
#include "game/effects/fps.hpp"

namespace tilefall {

namespace fs = std::filesystem;

int HeadlessDisplay::run(const eng::platform::WindowOptions& options, const eng::platform::WindowedRun& run) {
  std::unique_ptr<eng::Engine> engine = run.makeEngine();
  if (!engine) return 2;
  // The layout and the taps work at the size a window would have.
  engine->setScreenSize(options.width, options.height);
  while (!engine->quitRequested()) {
    if (run.beforeFrame && !run.beforeFrame(*engine)) break;
    engine->runFrame();
    // Checked after the frame, so a limit of 1 still runs one frame; 0 or less means no limit.
    if (run.frameLimit > 0 && engine->time().frameCount >= run.frameLimit) break;
  }
  return engine->failed() ? 2 : 0;  // the reason is in the log
}

int runGame(const RunOptions& o, Display& display) {
  const bool windowed = !o.headless;
  const bool screenshot = !o.window.screenshot.empty();
  const bool film = !o.filmStrip.empty();
  const fs::path assets(o.assetsDir);

  LaunchOptions launch;
  launch.headless = o.headless;
  launch.seed = o.seed;
  launch.assetsDir = assets;
  if (!o.paramUrl.empty()) launch.paramUrl = o.paramUrl;
  if (o.level > 0) launch.freshLevel = o.level;
  launch.dataDir = o.dataDir.empty() ? defaultDataDir() : fs::path(o.dataDir);
  if (auto error = prepareDataDir(launch.dataDir)) return Refuse(*error);
  // Any status other than 0 ends the run here, before an engine exists.
  if (const int status = claimDataDir(launch.dataDir)) return status;
  // A person starts on the splash; a headless run, and a set of assets without one, on the game.
  launch.firstScene = !o.scene.empty() ? o.scene
                      : windowed && fs::exists(assets / "Scenes" / "Splash.scene.json") ? "Splash"
                                                                                         : "Main";

  if (auto problem = display.problem(screenshot || film))
    return Refuse("no display for a window (" + *problem +
                "); run headless instead: --headless [--frames N] [--seed N] [--data-dir DIR] "
                "[--autoplay [--races N] [--report FILE]]");
  // Opened before the game starts, so a path that cannot be written is refused at once and not
  // after the races.
  std::ofstream report;
  if (!o.report.empty()) {
    report.open(o.report, std::ios::trunc);
    if (!report) return Refuse("cannot write the report " + o.report);
  }

  std::size_t nextTap = 0, nextBack = 0;
  std::unique_ptr<eng::UiDriver> tapper;
  std::unique_ptr<Autoplay> driver;
  bool driverDone = false;
  FilmStrip strip(4, 10);
  std::int64_t filmEnd = -1;  // the frame after which the strip ends

  eng::platform::WindowedRun run;
  run.frameLimit = o.frames;
  if (film) {
    // With filmEvery at 30, frames 30, 60, 90 and so on are drawn for the strip.
    run.drawFrame = [&](std::int64_t f) { return f % o.filmEvery == 0; };
    run.frameDrawn = [&](const eng::Engine& e, int w, int h, const std::vector<std::uint8_t>& px) {
      strip.add(w, h, px, e.time().time);
    };
  }
  run.makeEngine = [&] {
    auto engine = tilefall::launch(launch);
    if (o.showFps) AddFrameRateOverlay(*engine);
    return engine;
  };
  run.beforeFrame = [&](eng::Engine& engine) {
    // Scripted taps, in frame order, play through the input layer like a finger.
    if (nextTap < o.taps.size() || nextBack < o.backPresses.size()) {
      if (!tapper) tapper = std::make_unique<eng::UiDriver>(engine);
      // The + 1 means the frame about to run: at frameCount 99 a tap for frame 100 is due. A tap
      // that comes due while the tapper is busy waits for a later frame, and the ones behind it
      // wait too.
      while (nextTap < o.taps.size() && o.taps[nextTap].frame <= engine.time().frameCount + 1 && tapper->idle())
        tapper->tap(o.taps[nextTap++].path);
      for (; nextBack < o.backPresses.size() && o.backPresses[nextBack] <= engine.time().frameCount + 1; ++nextBack)
        if (eng::ScriptedInput* in = tapper->input()) in->key(eng::Key::Escape);
    }
    // Once the player is done, only the strip's end decides when to stop, and the player is not
    // stepped again.
    if (driverDone && filmEnd >= 0) return engine.time().frameCount < filmEnd;
    if (!o.autoplay || driverDone) return true;
    // Made on the first call, since the player needs the engine and that does not exist until the
    // display has made it.
    if (!driver) {
      Autoplay::Options play;
      play.races = o.races;
      play.untilPassed = o.untilPassed;
      play.allOut = o.allOut;
      play.novice = o.novice;
      driver = std::make_unique<Autoplay>(engine, play);
      driver->onRace = [&](const RaceRecord& r) {
        if (report) report << r.json() << '\n' << std::flush;
      };
    }
    // The races played: a screenshot still waits for its frame, on the result
    // panel; a film strip shows 2 s of it.
    driverDone = !driver->step();
    // At 60 frames a second, 120 frames are the 2 s: done at frame 5000, the run stops at 5120.
    if (driverDone && film) filmEnd = engine.time().frameCount + 120;
    return !driverDone || screenshot || film;
  };

  eng::platform::WindowOptions window = o.window;
  window.fontFile = (assets / "Fonts" / "default.ttf").string();
  window.scriptedInput = o.autoplay || !o.taps.empty() || !o.backPresses.empty();
  window.offscreenFrames = film;
  const int status = display.run(window, run);
  // driver is still null if no frame got as far as creating the player, hence the check.
  if (status == 0 && !o.trace.empty() && driver) {
    if (auto error = writeTracePng(o.trace, driver->traces()); !error.empty()) return Refuse(error);
  }
  if (status == 0 && film) {
    const eng::platform::Pixels sheet{strip.width(), strip.height(), strip.sheet()};
    if (auto error = eng::platform::writePng(o.filmStrip, sheet); !error.empty()) return Refuse(error);
  }
  return status;
}

}  // namespace tilefall
