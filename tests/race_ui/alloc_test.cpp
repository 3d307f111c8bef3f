// A race frame of the HUD allocates nothing once its buffers have grown: the
// sort of the runners, the rows and labels rewritten, the list restacked and
// scrolled, the labels following their runners.

#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "support/allocation_counter.hpp"
#include "ui_fixture.hpp"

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

  // The counter sees every thread: the archive's writer finishes what the set-up saved first.
  tilefall::StaticData::Instance().FlushSaves();
  testsupport::AllocationCounter count;
  count.start();
  for (int f = 40; f < 100; ++f) step(f);
  EXPECT_EQ(count.stop(), 0);
  EXPECT_EQ(me.ranking, 10);
}

}  // namespace
}  // namespace uitest
