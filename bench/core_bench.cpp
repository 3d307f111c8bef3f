// The foundation services: one step of the timer service with 1,000 live
// tasks, and handing out and taking back pooled objects.
//
//   build-foundation/bench/tilefall_bench --benchmark_filter='Timer|Pool'

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "game/core/object_pool.hpp"
#include "game/core/timer_system.hpp"
#include "game/register_components.hpp"

long benchAllocations();  // engine_bench.cpp

namespace {

using tilefall::TimerSystem;

// range(0): live tasks; range(1): how many of them are due in every step.
void BM_TimerStep(benchmark::State& state) {
  eng::Engine e;
  TimerSystem& timers = TimerSystem::Instance();
  const auto live = static_cast<int>(state.range(0));
  const auto due = static_cast<int>(state.range(1));
  long runs = 0;
  for (int i = 0; i < live; ++i) {
    // A period of 0 keeps a task due in every step; an hour keeps it waiting.
    const float delay = i < due ? 0.0f : 3600.0f;
    timers.AddTimeTask([&runs] { ++runs; }, delay, 0);
  }
  timers.onFrame();  // moves them into the running list
  const long before = benchAllocations();
  for (auto _ : state) timers.onFrame();
  benchmark::DoNotOptimize(runs);
  const auto steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(benchAllocations() - before) / steps;
}
BENCHMARK(BM_TimerStep)->Args({1000, 0})->Args({1000, 10})->Args({1000, 1000});

// A template written for the benchmark: a root with one child and one component.
class Spark : public eng::Component {
 public:
  int spawns = 0;
  bool onNamedCall(std::string_view m) override { return m == "OnSpawn" && ++spawns > 0; }
};

std::filesystem::path benchAssets() {
  const auto dir = std::filesystem::temp_directory_path() / "tilefall-bench-assets";
  std::filesystem::create_directories(dir / "Prefabs" / "Effect");
  std::ofstream(dir / "Prefabs" / "Effect" / "spark.template.json")
      << R"({"name": "spark", "components": [{"type": "Spark"}], "children": [{"name": "glow"}]})";
  return dir;
}

// range(0): objects of the template already handed out, which a hand-out walks past.
void BM_PoolSpawnUnspawn(benchmark::State& state) {
  eng::resources().setRoot(benchAssets());
  eng::componentRegistry().add<Spark>("Spark");
  eng::Engine e;
  tilefall::ObjectPool& pool = tilefall::ObjectPool::Instance();
  for (long i = 0; i < state.range(0); ++i) pool.Spawn("spark", "Effect/");
  pool.Unspawn(*pool.Spawn("spark", "Effect/"));  // the one to reuse
  const long before = benchAllocations();
  for (auto _ : state) {
    eng::SceneObject* o = pool.Spawn("spark", "Effect/");
    pool.Unspawn(*o);
  }
  state.counters["allocs_per_pair"] = static_cast<double>(benchAllocations() - before) / state.iterations();
}
BENCHMARK(BM_PoolSpawnUnspawn)->Arg(0)->Arg(100);

// The first hand-out of each object: instantiating the template.
void BM_PoolSpawnNew(benchmark::State& state) {
  eng::resources().setRoot(benchAssets());
  eng::componentRegistry().add<Spark>("Spark");
  eng::Engine e;
  tilefall::ObjectPool& pool = tilefall::ObjectPool::Instance();
  for (auto _ : state) {
    pool.CleanAllObjPool();
    benchmark::DoNotOptimize(pool.Spawn("spark", "Effect/"));
    state.PauseTiming();
    while (e.rootCount() > 1) e.destroyImmediate(e.rootAt(e.rootCount() - 1));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PoolSpawnNew);

}  // namespace
