// The UI's per-frame work allocates nothing once its buffers have grown:
// layout, raycasts, event routing, rebuilding dirty graphics and the draw list.

#include <algorithm>

#include "engine/ui/panel_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "support/allocation_counter.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

// Builds a scroll view with twenty labelled rows and a radially filled bar, drags it until the
// buffers have grown, then counts allocations while the same kinds of change go on.
TEST_F(UiFixture, ASteadyFrameAllocatesNothing) {
  eng::Image& view = image("View", nullptr, {400, 400});
  view.sceneObject().addComponent<eng::RectClip>();
  auto& scroll = view.sceneObject().addComponent<eng::ScrollView>();
  eng::SceneObject& content = element("Content", &view.sceneObject(), {400, 2000});
  scroll.content.reset(content.getComponent<eng::RectLayout>());
  std::vector<eng::Text*> labels;
  for (int i = 0; i < 20; ++i) {
    // Rows step down by 100 from 950, the last at -950, so twenty rows of 90 fill the 2000-unit
    // content with gaps of 10.
    eng::Image& row = image("Row", &content, {380, 90}, {0, 950.0f - 100.0f * static_cast<float>(i)});
    auto& t = element("Label", &row.sceneObject(), {360, 80}).addComponent<eng::Text>();
    t.setText("第 " + std::to_string(i) + " 名 runner");
    labels.push_back(&t);
  }
  eng::Image& bar = image("Bar", nullptr, {300, 30}, {0, -300});
  bar.setType(eng::Image::Type::Filled);
  bar.setFillMethod(eng::Image::FillMethod::Radial);

  eng::UiDriver drive(engine);
  drive.input()->press(at(0, 0));
  // The changes use the same cycles as the measured loop below, so the sizes needed there have
  // been met before counting starts.
  for (int i = 0; i < 30; ++i) {  // grow every buffer: a drag in progress, rebuilt graphics
    drive.input()->move(at(0, static_cast<float>(i)));
    labels[0]->setColor({1, 1, 1, static_cast<float>(i % 10) / 10.0f});
    bar.setFillAmount(static_cast<float>(i % 10) / 10.0f);
    scroll.setVerticalNormalizedPosition(static_cast<float>(i % 5) / 5.0f);  // every row drawn once
    engine.runFrame();
  }
  // The pointer must still be dragging, or the measured frames would leave out the routing of a
  // held drag.
  ASSERT_TRUE(scroll.dragging());

  eng::UiSystem& sys = ui();
  long worst = 0;
  for (int i = 0; i < 30; ++i) {
    labels[0]->setColor({1, 1, 1, static_cast<float>(i % 10) / 10.0f});
    bar.setFillAmount(static_cast<float>(i % 10) / 10.0f);
    scroll.setVerticalNormalizedPosition(static_cast<float>(i % 5) / 5.0f);
    // The setters run before the counter starts; just the two UI calls of the frame are measured.
    testsupport::AllocationCounter count;
    count.start();
    sys.frameBegin();
    sys.afterLateFrame();
    // Keeping the maximum makes one allocating frame among the thirty fail the test.
    worst = std::max(worst, count.stop());
  }
  EXPECT_EQ(worst, 0);
  // Guards against an empty pass: a UI that drew nothing would also allocate nothing.
  EXPECT_GT(sys.drawList().commands.size(), 5u);
}

}  // namespace
}  // namespace uitest
