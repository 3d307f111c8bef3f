// tilefall: the game's executable.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/autoplay.hpp"
#include "app/film_strip.hpp"
#include "app/trace_image.hpp"
#include "engine/platform/png_io.hpp"
#include "engine/platform/window.hpp"
#include "engine/ui/ui_driver.hpp"
#include "game/effects/fps.hpp"
#include "game/boot/launcher.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"

#ifndef TILEFALL_SOURCE_ASSETS
#define TILEFALL_SOURCE_ASSETS "assets"
#endif

namespace {

// CLI11's own number checks print their range with a 300-digit float.
CLI::Validator WholeNumberFrom(long long least) {
  return CLI::Validator(
      [least](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        const auto [stop, ec] = std::from_chars(text.data(), end, v);
        if (ec != std::errc() || stop != end || v < least)
          return text + " is not a whole number of " + std::to_string(least) + " or more";
        return {};
      },
      "INT>=" + std::to_string(least));
}

struct AutoplayArgs {
  bool enabled = false;
  int level = 0;  // 0: keep the archive's level
  int races = 1;
  bool untilPassed = false;
  bool allOut = false;
  std::string report;
  std::string trace;
};

int runAutoplay(eng::Engine& engine, const AutoplayArgs& args, int frameLimit) {
  if (args.level > 0) {
    // A fresh archive at the asked level; the first race reads it before its first frame.
    auto info = tilefall::GameData::Instance().PlayerInfo();
    if (info) {
      info->Level = args.level;
      tilefall::GameData::Instance().Save();
    }
  }
  std::ofstream report;
  if (!args.report.empty()) {
    report.open(args.report, std::ios::trunc);
    if (!report) {
      std::fprintf(stderr, "tilefall: cannot write the report %s\n", args.report.c_str());
      return 2;
    }
  }
  tilefall::Autoplay::Options options;
  options.races = args.races;
  options.untilPassed = args.untilPassed;
  options.allOut = args.allOut;
  tilefall::Autoplay driver(engine, options);
  driver.onRace = [&](const tilefall::RaceRecord& r) {
    if (report) report << r.json() << '\n' << std::flush;
  };
  std::int64_t frames = 0;
  while (driver.step() && !engine.quitRequested()) {
    engine.runFrame();
    if (frameLimit > 0 && ++frames >= frameLimit) break;
  }
  if (!args.trace.empty()) {
    if (auto error = tilefall::writeTracePng(args.trace, driver.traces()); !error.empty()) {
      std::fprintf(stderr, "tilefall: %s\n", error.c_str());
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tilefall: a ragdoll race down a track of tiles."};
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  std::string assetsDir = TILEFALL_SOURCE_ASSETS;
  std::uint64_t seed = 1;
  std::string scene;
  std::string paramUrl;
  AutoplayArgs autoplay;
  eng::platform::WindowOptions window;
  bool showFps = false;
  std::string size;
  app.add_flag("--headless", headless, "Run without a window, with fixed 1/60 s frames, as fast as possible");
  app.add_option("--frames", frames, "Stop after this many frames (0: run until the game quits)")
      ->check(WholeNumberFrom(0));
  app.add_option("--data-dir", dataDir, "Folder for the save file and preferences (default: $XDG_DATA_HOME/tilefall)");
  app.add_option("--assets", assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
  app.add_option("--seed", seed, "Seed of the random generator");
  app.add_option("--scene", scene, "First scene: Splash or Main (default: Splash with a window, Main headless)");
  app.add_option("--param-url", paramUrl, "Address of the remote parameter fetched during the splash");
  app.add_flag("--autoplay", autoplay.enabled, "Let the built-in driver play (taps, drags and buttons only)");
  app.add_option("--level", autoplay.level, "With --autoplay: start a fresh archive at this level (needs --data-dir)")
      ->check(WholeNumberFrom(1));
  app.add_option("--races", autoplay.races, "With --autoplay: number of races to play")->check(WholeNumberFrom(1));
  app.add_flag("--until-passed", autoplay.untilPassed,
               "With --autoplay: stop after the first race that passes its level (at most --races races)");
  app.add_flag("--all-out", autoplay.allOut,
               "With --autoplay: take every shortcut and boost in every race (by default the driver plays for the "
               "place the level asks and presses harder after a miss)");
  app.add_option("--report", autoplay.report, "With --autoplay: write one JSON line per race to this file");
  app.add_option("--trace", autoplay.trace, "With --autoplay: write a top-down PNG of every runner's path");
  app.add_flag("--fps", showFps, "With a window: show the frame-rate overlay");
  app.add_flag("--fullscreen", window.fullscreen, "With a window: start in fullscreen (F11 toggles)");
  app.add_option("--size", size, "With a window: its size as WIDTHxHEIGHT (default 540x960)");
  app.add_option("--screenshot", window.screenshot, "Write a PNG of frame --at-frame and exit (offscreen, fixed frames)");
  app.add_option("--at-frame", window.screenshotFrame, "The frame --screenshot takes (default 1)")
      ->check(WholeNumberFrom(1));
  std::string filmStrip;
  int filmEvery = 60;
  app.add_option("--film-strip", filmStrip,
                 "Draw every --every-th frame offscreen into one contact-sheet PNG (fixed frames; with --autoplay "
                 "it ends 2 s after the races)");
  app.add_option("--every", filmEvery, "With --film-strip: frames between pictures (default 60: a second)")
      ->check(WholeNumberFrom(1));
  app.add_flag("--render-stats", window.printStats, "With a window: print draw calls, triangles and frame times");
  std::vector<std::string> taps;
  app.add_option("--tap", taps, "Tap a UI element at a frame, as FRAME:PATH (UIRoot/StartPanel/Shop); repeatable");
  CLI11_PARSE(app, argc, argv);

  if (!size.empty() && std::sscanf(size.c_str(), "%dx%d", &window.width, &window.height) != 2) {
    std::fprintf(stderr, "tilefall: --size wants WIDTHxHEIGHT, for example 540x960\n");
    return 2;
  }
  if (headless && !(window.screenshot.empty() && filmStrip.empty())) {
    std::fprintf(stderr, "tilefall: --screenshot draws, so it needs a display; leave out --headless\n");
    return 2;
  }

  if (autoplay.level > 0 && dataDir.empty()) {
    // A fresh archive must never replace the player's own save by accident.
    std::fprintf(stderr, "tilefall: --level starts a fresh archive and needs an explicit --data-dir\n");
    return 2;
  }
  tilefall::LaunchOptions options;
  options.headless = headless;
  options.seed = seed;
  options.assetsDir = assetsDir;
  options.firstScene = !scene.empty() ? scene : (headless ? "Main" : "Splash");
  if (!paramUrl.empty()) options.paramUrl = paramUrl;
  options.dataDir = dataDir.empty() ? tilefall::defaultDataDir() : std::filesystem::path(dataDir);
  if (auto error = tilefall::prepareDataDir(options.dataDir)) {
    std::fprintf(stderr, "tilefall: %s\n", error->c_str());
    return 2;
  }
  if (const int status = tilefall::claimDataDir(options.dataDir)) return status;
  if (autoplay.level > 0) std::filesystem::remove(options.dataDir / "persistentInfo.json");
  if (!headless) {
    if (auto problem = eng::platform::displayProblem(!window.screenshot.empty() || !filmStrip.empty())) {
      std::fprintf(stderr,
                   "tilefall: no display for a window (%s); run headless instead: "
                   "--headless [--frames N] [--seed N] [--data-dir DIR] [--autoplay [--races N] [--report FILE]]\n",
                   problem->c_str());
      return 2;
    }
    window.fontFile = (std::filesystem::path(assetsDir) / "Fonts" / "default.ttf").string();
    // Without a splash scene among the assets the window opens on the game itself, not on nothing.
    if (scene.empty() && !std::filesystem::exists(std::filesystem::path(assetsDir) / "Scenes" / "Splash.scene.json"))
      options.firstScene = "Main";
    // Scripted taps, in frame order; they play through the input layer like a finger.
    std::vector<std::pair<std::int64_t, std::string>> tapList;
    for (const std::string& t : taps) {
      const auto colon = t.find(':');
      char* end = nullptr;
      const long long at = colon == std::string::npos ? 0 : std::strtoll(t.c_str(), &end, 10);
      if (colon == std::string::npos || end != t.c_str() + colon || at <= 0) {
        std::fprintf(stderr, "tilefall: --tap wants FRAME:PATH, for example 30:UIRoot/StartPanel/Shop\n");
        return 2;
      }
      tapList.emplace_back(at, t.substr(colon + 1));
    }
    std::sort(tapList.begin(), tapList.end());
    std::size_t nextTap = 0;
    std::unique_ptr<eng::UiDriver> tapper;
    window.scriptedInput = autoplay.enabled || !tapList.empty();
    std::unique_ptr<tilefall::Autoplay> driver;
    bool driverDone = false;
    eng::platform::WindowedRun run;
    run.frameLimit = frames;
    tilefall::FilmStrip film(4, 10);
    std::int64_t filmEnd = -1;  // the frame after which the strip ends
    if (!filmStrip.empty()) {
      window.offscreenFrames = true;
      run.drawFrame = [&](std::int64_t f) { return f % filmEvery == 0; };
      run.frameDrawn = [&](const eng::Engine& e, int w, int h, const std::vector<std::uint8_t>& px) {
        film.add(w, h, px, e.time().time);
      };
    }
    run.makeEngine = [&] {
      auto engine = tilefall::launch(options);
      if (showFps) tilefall::AddFrameRateOverlay(*engine);
      return engine;
    };
    run.beforeFrame = [&](eng::Engine& engine) {
      if (nextTap < tapList.size()) {
        if (!tapper) tapper = std::make_unique<eng::UiDriver>(engine);
        while (nextTap < tapList.size() && tapList[nextTap].first <= engine.time().frameCount + 1 && tapper->idle())
          tapper->tap(tapList[nextTap++].second);
      }
      if (driverDone && filmEnd >= 0) return engine.time().frameCount < filmEnd;
      if (!autoplay.enabled || driverDone) return true;
      if (!driver) {
        if (autoplay.level > 0) {
          if (auto info = tilefall::GameData::Instance().PlayerInfo()) {
            info->Level = autoplay.level;
            tilefall::GameData::Instance().Save();
          }
        }
        tilefall::Autoplay::Options o;
        o.races = autoplay.races;
        o.untilPassed = autoplay.untilPassed;
        o.allOut = autoplay.allOut;
        driver = std::make_unique<tilefall::Autoplay>(engine, o);
      }
      // The races played: a screenshot still waits for its frame, on the result panel.
      driverDone = !driver->step();
      if (driverDone && !filmStrip.empty()) filmEnd = engine.time().frameCount + 120;
      return !driverDone || !window.screenshot.empty() || !filmStrip.empty();
    };
    const int status = eng::platform::runWindowed(window, run);
    if (filmStrip.empty() || status != 0) return status;
    eng::platform::Pixels sheet{film.width(), film.height(), film.sheet()};
    if (auto error = eng::platform::writePng(filmStrip, sheet); !error.empty()) {
      std::fprintf(stderr, "tilefall: %s\n", error.c_str());
      return 2;
    }
    return 0;
  }

  auto engine = tilefall::launch(options);
  if (autoplay.enabled) return runAutoplay(*engine, autoplay, frames);
  if (frames > 0) {
    engine->runFrames(frames);
  } else {
    while (!engine->quitRequested()) engine->runFrame();
  }
  return 0;
}
