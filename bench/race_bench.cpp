// A whole race, headless, as the executable plays it with --autoplay: a fresh
// archive at a level, the built-in driver tapping and dragging through the
// input layer, the real level, runners, physics and HUD, from the start
// screen to the result panel. Per frame: the whole cost, the physics world's
// share (its fixed steps, contact events included) and the rest (the game's
// own steps and the UI), frames per wall second, and the resident memory of
// the race. The driver's own thinking runs between frames and is not counted.
//
//   build/bench/tilefall_bench --benchmark_filter=Race/ --benchmark_counters_tabular=true
//
// Goals: a frame at most 0.5 ms, of which the game and UI at most 0.1 ms;
// at most 64 MB resident during a race.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/autoplay.hpp"
#include "game/boot/launcher.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "plain_world.hpp"

long benchAllocations();  // alloc_count.cpp

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when unreadable.
double statusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      kb = std::atof(line + n + 1);
      break;
    }
  std::fclose(f);
  return kb;
}

// Starts the peak (VmHWM) over from the current resident size.
void resetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// One race (or `inRow` races in a row in one engine: the driver goes on to
// the next level) from a fresh archive at `level`. Allocations are counted in
// the last race only, so with two the figure is that of a session warmed up
// by a race before.
struct RaceRun {
  eng::FrameProfile profile;
  long allocs = 0, racingFrames = 0;
  int races = 0;
  double peakKb = 0, endKb = 0;
};

RaceRun runRace(int level, int inRow) {
  const auto dir = std::filesystem::temp_directory_path() / ("tilefall-race-bench-" + std::to_string(::getpid()));
  // A fresh archive and fresh process-wide state every race, so each plays the same.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  tilefall::StaticData::Instance().Reset();
  tilefall::GameData::Instance().Reset();
  tilefall::RoleManager::Instance().CleanAllRole();
  resetPeakRss();
  RaceRun run;
  {
    tilefall::LaunchOptions o;
    o.dataDir = dir;
    o.assetsDir = TILEFALL_ASSETS;
    o.seed = 1;
    auto engine = tilefall::launch(o);
    if (auto info = tilefall::GameData::Instance().PlayerInfo()) info->Level = level;
    tilefall::Autoplay::Options options;
    options.races = inRow;
    tilefall::Autoplay driver(*engine, options);

    engine->setProfiling(true);
    int stretch = 0;  // which race the runners are in
    bool wasRacing = false;
    for (int guard = 0; guard < 60 * 60 * 10 * inRow && driver.step(); ++guard) {
      // Allocations are counted while the runners race (not while levels and panels load).
      const tilefall::BattleManager* bm = tilefall::BattleManager::InstanceIfAlive();
      const tilefall::Player* me = bm ? bm->player.get() : nullptr;
      const bool racing = bm && bm->IsStartLevel && me && me->isMove && !me->isOver;
      if (racing && !wasRacing) ++stretch;
      wasRacing = racing;
      const long before = benchAllocations();
      engine->runFrame();
      if (racing && stretch == inRow) {
        run.allocs += benchAllocations() - before;
        ++run.racingFrames;
      }
    }
    run.profile = engine->profile();
    run.races = static_cast<int>(driver.records().size());
    run.peakKb = statusKb("VmHWM");
    run.endKb = statusKb("VmRSS");
  }
  std::filesystem::remove_all(dir);
  return run;
}

// range(0): the level; range(1): races in a row in one engine.
void BM_Race(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int inRow = static_cast<int>(state.range(1));
  eng::FrameProfile sum;
  double peakKb = 0, endKb = 0;
  long allocs = 0, racingFrames = 0;
  int races = 0;
  for (auto _ : state) {
    const RaceRun run = runRace(level, inRow);
    const eng::FrameProfile& p = run.profile;
    state.SetIterationTime(p.frameSeconds);
    sum.frames += p.frames;
    sum.frameSeconds += p.frameSeconds;
    sum.physicsSeconds += p.physicsSeconds;
    sum.systemSeconds += p.systemSeconds;
    allocs += run.allocs;
    racingFrames += run.racingFrames;
    races += run.races;
    peakKb = std::max(peakKb, run.peakKb);
    endKb = std::max(endKb, run.endKb);
  }
  if (sum.frames == 0 || sum.frameSeconds <= 0) {
    state.SkipWithError("no frames ran");
    return;
  }
  const double frames = static_cast<double>(sum.frames);
  const double perFrame = sum.frameSeconds / frames;
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
  state.counters["races_done"] = races;
  state.counters["frame_us"] = perFrame * 1e6;
  state.counters["physics_us"] = sum.physicsSeconds / frames * 1e6;
  state.counters["game_ui_us"] = (sum.frameSeconds - sum.physicsSeconds) / frames * 1e6;
  state.counters["ui_us"] = sum.systemSeconds / frames * 1e6;
  state.counters["game_us"] = (sum.frameSeconds - sum.physicsSeconds - sum.systemSeconds) / frames * 1e6;
  state.counters["physics_share"] = sum.physicsSeconds / sum.frameSeconds;
  state.counters["fps"] = frames / sum.frameSeconds;
  state.counters["x_realtime"] = (1.0 / 60.0) / perFrame;
  state.counters["peak_rss_mb"] = peakKb / 1024;
  state.counters["end_rss_mb"] = endKb / 1024;
  // Pickups, effects and the saves they trigger allocate now and then; a steady frame does not.
  state.counters["allocs_per_race_frame"] = racingFrames ? static_cast<double>(allocs) / static_cast<double>(racingFrames) : 0;
}
BENCHMARK(BM_Race)
    ->Name("Race/level")
    ->ArgNames({"", "in_row"})
    ->Args({1, 1})
    ->Args({15, 1})
    ->Args({30, 1})
    ->Args({15, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A race beside the plain Bullet world of a race's shape (plain_world.hpp),
// in turn within each iteration so that both see the same machine: the
// ratio of a whole race frame to a plain world's step. Goal: at most 0.5 on
// every level, one core.
//
//   build/bench/tilefall_bench --benchmark_filter=Race/vs_plain --benchmark_counters_tabular=true
void BM_RaceVsPlain(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double frame = 0, plain = 0, physics = 0;
  for (auto _ : state) {
    const RaceRun run = runRace(level, 1);
    if (run.profile.frames == 0) {
      state.SkipWithError("no frames ran");
      return;
    }
    const double frames = static_cast<double>(run.profile.frames);
    frame += run.profile.frameSeconds / frames;
    physics += run.profile.physicsSeconds / frames;
    plain += benchrace::PlainBulletRace::secondsPerStep();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frame / n * 1e6;
  state.counters["physics_us"] = physics / n * 1e6;
  state.counters["plain_step_us"] = plain / n * 1e6;
  state.counters["ratio"] = frame / plain;
}
BENCHMARK(BM_RaceVsPlain)
    ->Name("Race/vs_plain/level")
    ->Arg(1)
    ->Arg(15)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
