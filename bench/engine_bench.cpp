// The frame loop: the cost of one headless frame per component that takes a
// per-frame step, and the heap allocations a steady frame makes (goal: none).
//
//   build-foundation/bench/tilefall_bench --benchmark_filter=Frame

#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"

long benchAllocations();  // alloc_count.cpp

namespace {

// The smallest useful per-frame step: read the clock, keep a sum.
class Spinner : public eng::Component {
 public:
  float turned = 0;
  void onFrame() override { turned += engine().time().deltaTime; }
};

// A per-frame step that moves its object, as runners and effects do.
class Mover : public eng::Component {
 public:
  void onFrame() override {
    eng::SceneObject& o = sceneObject();
    o.setLocalPosition(o.localPosition() + eng::Vec3{0, 0, engine().time().deltaTime});
  }
};

template <class C>
void frameWithComponents(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  eng::Engine e;
  for (int i = 0; i < count; ++i) e.createObject("o").addComponent<C>();
  e.runFrames(3);  // past the before-first-frame steps and any first-frame growth
  const long before = benchAllocations();
  for (auto _ : state) e.runFrame();
  const auto frames = static_cast<double>(state.iterations());
  state.counters["ns_per_component"] =
      benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(benchAllocations() - before) / frames;
}

void BM_FrameSpinners(benchmark::State& state) { frameWithComponents<Spinner>(state); }
void BM_FrameMovers(benchmark::State& state) { frameWithComponents<Mover>(state); }
BENCHMARK(BM_FrameSpinners)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameMovers)->Arg(1000);

// Objects nested five deep, the leaves moving: transform versions ripple
// through the subtree and world matrices are rebuilt on read.
void BM_FrameNestedMovers(benchmark::State& state) {
  eng::Engine e;
  for (int i = 0; i < 200; ++i) {
    eng::SceneObject* parent = nullptr;
    for (int d = 0; d < 5; ++d) parent = &e.createObject("n", parent);
    parent->addComponent<Mover>();
  }
  e.runFrames(3);
  for (auto _ : state) {
    e.runFrame();
    benchmark::DoNotOptimize(e.rootAt(0).child(0).child(0).child(0).child(0).position());
  }
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 200,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameNestedMovers);

}  // namespace
