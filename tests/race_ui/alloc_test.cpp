// A race frame of the HUD allocates nothing once its buffers have grown: the
// sort of the runners, the rows and labels rewritten, the list restacked and
// scrolled, the labels following their runners.

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "ui_fixture.hpp"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacements of the global allocation functions (this test binary only).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace uitest {
namespace {

TEST_F(RaceUiTest, ARankingFrameAllocatesNothing) {
  Boot();
  BuildScene();
  if (eng::Camera* rig = eng::Camera::main()) rig->sceneObject().setTag("Untagged");
  eng::SceneObject& cam = engine->createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<eng::Camera>();
  frames(1);

  // The player stays last, so no gold coins are scheduled; the AI runners keep overtaking each other.
  tilefall::Player& me = Runner("Me", 0, false, {0, 0, 8});
  std::vector<tilefall::Player*> ai;
  for (int i = 0; i < 9; ++i)
    ai.push_back(&Runner("Runner" + std::to_string(i), 10 + i, true, {static_cast<float>(i) - 4, 0, 12}));
  hud().Show();
  hud().ShowRanking();
  auto step = [&](int frame) {
    for (std::size_t i = 0; i < ai.size(); ++i) {
      ai[i]->SetID(10 + static_cast<int>((i + static_cast<std::size_t>(frame)) % ai.size()));
      ai[i]->hips->setPosition({static_cast<float>(i) - 4, 0, 12.0f + static_cast<float>(frame % 7)});
    }
    engine->runFrame();
  };
  for (int f = 0; f < 40; ++f) step(f);

  g_allocations = 0;
  g_counting = true;
  for (int f = 40; f < 100; ++f) step(f);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(me.ranking, 10);
}

}  // namespace
}  // namespace uitest
