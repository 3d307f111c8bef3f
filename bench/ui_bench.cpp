// The UI's per-frame cost on a HUD-sized tree: layout, pointer routing and
// the draw list, steady and with texts rewritten every frame (as a live
// ranking does), and single raycasts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

// The engine is declared first and so destroyed last; texts and ui are plain pointers into it and
// hold only while the Hud lives. The order of texts matters to callers: ten labels per panel, then
// the 30 rows, so row r is at panels * 10 + r.
struct Hud {
  eng::Engine engine;
  std::vector<eng::Text*> texts;
  eng::UiSystem* ui = nullptr;

  eng::SceneObject& element(eng::SceneObject& parent, eng::Vec2 size, eng::Vec2 pos) {
    eng::SceneObject& o = engine.createObject("E", &parent);
    auto& l = o.addComponent<eng::RectLayout>();
    l.setSizeDelta(size);
    l.setAnchoredPosition(pos);
    return o;
  }

  // `panels` panels of 10 buttons with labels, plus a scroll list of 30 rows.
  explicit Hud(int panels) {
    eng::SceneObject& root = engine.createObject("Canvas");
    root.addComponent<eng::Canvas>();
    for (int p = 0; p < panels; ++p) {
      eng::SceneObject& panel = element(root, {1000, 1800}, {0, 0});
      // Only the first panel has alpha 1; with 8 panels the other seven are in the tree at alpha
      // 0.
      panel.addComponent<eng::PanelGroup>().alpha = p == 0 ? 1.0f : 0.0f;
      panel.addComponent<eng::Image>();
      for (int b = 0; b < 10; ++b) {
        eng::SceneObject& button = element(panel, {300, 100}, {0, 800.0f - 150.0f * static_cast<float>(b)});
        button.addComponent<eng::Image>();
        button.addComponent<eng::Button>();
        auto& t = element(button, {280, 80}, {0, 0}).addComponent<eng::Text>();
        t.setText("按钮 " + std::to_string(b));
        texts.push_back(&t);
      }
    }
    eng::SceneObject& view = element(root, {500, 600}, {0, -500});
    view.addComponent<eng::Image>();
    view.addComponent<eng::RectClip>();
    auto& scroll = view.addComponent<eng::ScrollView>();
    eng::SceneObject& content = element(view, {500, 3000}, {0, -1200});
    scroll.content.reset(content.getComponent<eng::RectLayout>());
    for (int r = 0; r < 30; ++r) {
      // Thirty rows 100 apart, centred from 1450 down to -1450, take up the content's height of
      // 3000.
      eng::SceneObject& row = element(content, {480, 90}, {0, 1450.0f - 100.0f * static_cast<float>(r)});
      row.addComponent<eng::Image>();
      auto& t = element(row, {460, 80}, {0, 0}).addComponent<eng::Text>();
      t.setText(std::to_string(r + 1) + "-Runner");
      texts.push_back(&t);
    }
    ui = &eng::UiSystem::of(engine);
    // Runs whole frames first, so the timed loops start on a tree that has already been through a
    // few.
    engine.runFrames(3);
  }
};

void BM_UiFrameSteady(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Calls the UI system's two hooks directly, which keeps the rest of the engine's frame out of
    // the timing.
    hud.ui->frameBegin();
    hud.ui->afterLateFrame();
  }
  // Read after the loop, so both counters describe the last frame's list and are not sums over the
  // iterations.
  state.counters["draw_commands"] = static_cast<double>(hud.ui->drawList().commands.size());
  state.counters["vertices"] = static_cast<double>(hud.ui->drawList().vertices.size());
}
BENCHMARK(BM_UiFrameSteady)->Arg(1)->Arg(8);

void BM_UiFrameRankingTexts(benchmark::State& state) {
  Hud hud(1);
  const char* names[2] = {"1-Fresh", "2-Fresh"};
  int flip = 0;
  for (auto _ : state) {
    flip ^= 1;
    // One panel fills texts 0 to 9, so 10 + i is a list row. Row 0 gets "2-Fresh" when flip is 1
    // and "1-Fresh" when it is 0: each text differs from the one it replaces.
    for (int i = 0; i < 10; ++i) hud.texts[10 + static_cast<std::size_t>(i)]->setText(names[(i + flip) & 1]);
    hud.ui->frameBegin();
    hud.ui->afterLateFrame();
  }
}
BENCHMARK(BM_UiFrameRankingTexts);

void BM_UiRaycast(benchmark::State& state) {
  Hud hud(8);
  float x = 0;
  for (auto _ : state) {
    // Sweeps x in steps of 7.3 and restarts at 0 once past 540, so the casts don't all hit the
    // same spot.
    x = x > 540 ? 0 : x + 7.3f;
    benchmark::DoNotOptimize(hud.ui->raycast({x, 480}));
  }
}
BENCHMARK(BM_UiRaycast);

}  // namespace
