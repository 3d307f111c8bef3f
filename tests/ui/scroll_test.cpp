/*
 * Scripted drags move a scroll view's content, and the tests check where it comes to rest under
 * each movement type, with inertia, when it is smaller than the view, and when items fall outside
 * the clip. The shared fixture leaves 400 of the content's 600 units hidden, so the expected
 * positions follow from how far its top edge has moved from 580. A drag only plays out as the
 * engine runs frames, so each test steps enough of them before reading a position. Screen y grows
 * upward: a positive drag lifts the content and lowers the normalised position from 1 towards 0.
 */
#include <cmath>
#include <vector>

#include "engine/ui/panel_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

using eng::ScrollView;
using eng::Vec2;

// A 200 x 200 viewport at the canvas centre (screen y 380..580) over a
// content 200 wide and 600 tall, hung from the viewport's top edge.
class Scrolling : public UiFixture {
 protected:
  Scrolling() {
    eng::Image& view = image("View", nullptr, {200, 200});
    view.sceneObject().addComponent<eng::RectClip>();
    scroll = &view.sceneObject().addComponent<ScrollView>();
    // One axis and no glide, so a drag's end position can be worked out exactly; tests that need
    // either turn it back on.
    scroll->horizontal = false;
    scroll->inertia = false;
    eng::SceneObject& c = element("Content", &view.sceneObject(), {200, 600}, {0, 0}, {0.5f, 1});
    content = c.getComponent<eng::RectLayout>();
    // With anchor and pivot both at the top centre, an anchored position of zero puts the
    // content's top edge on the viewport's.
    content->setPivot({0.5f, 1});
    content->setAnchoredPosition({0, 0});
    scroll->content.reset(content);
    engine.runFrame();
  }
  float top() { return content->worldRect().max().y; }  // 580 when scrolled to the top
  void dragBy(float dy, int frames = 10, float x = 0) {
    drive.dragAt(at(x, 0), at(x, dy), frames);
    // Two frames beyond the drag's own steps, so the release has been handled before the caller
    // reads a position.
    engine.runFrames(frames + 2);
  }
  ScrollView* scroll;
  eng::RectLayout* content;
  eng::UiDriver drive{engine};
};

TEST_F(Scrolling, NormalisedPositionsSpanTheHiddenPart) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
  scroll->setVerticalNormalizedPosition(0.5f);
  // Half of the 400 hidden units: 580 + 200.
  EXPECT_NEAR(top(), 780, 1e-3f);
  scroll->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->worldRect().min().y, 380, 1e-3f) << "0 shows the bottom end";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  scroll->setHorizontalNormalizedPosition(0.5f);  // nothing hidden across: no move
  EXPECT_NEAR(content->worldRect().center().x, 270, 1e-3f);
}

TEST_F(Scrolling, ClampedContentStopsAtItsEnds) {
  scroll->movementType = ScrollView::Movement::Clamped;
  std::vector<Vec2> changes;
  scroll->onValueChanged.connect([&](Vec2 p) { changes.push_back(p); });
  dragBy(-100);  // pulls the content down, past its top
  EXPECT_NEAR(top(), 580, 1e-3f);
  // Content held at its end hasn't moved, so listeners hear nothing.
  EXPECT_TRUE(changes.empty());
  dragBy(100);
  EXPECT_NEAR(top(), 680, 1e-3f) << "the content stays under the finger";
  // 100 of the 400 hidden units have passed the top: 1 - 100 / 400.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(changes.back().y, 0.75f, 1e-4f);
  dragBy(1000, 20);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(Scrolling, ElasticContentStretchesPastItsEndAndSpringsBack) {
  scroll->movementType = ScrollView::Movement::Elastic;
  drive.dragAt(at(0, 0), at(0, -100), 10);
  // One frame short of the release, which would start the spring back.
  engine.runFrames(11);  // held at the end of the drag
  const float pulled = 580 - top();
  EXPECT_GT(pulled, 10);
  EXPECT_LT(pulled, 100) << "the pull meets growing resistance";
  engine.runFrame();  // released
  engine.runFrames(60);
  EXPECT_NEAR(top(), 580, 0.01f);
  // An exact zero: the spring must come to a full stop, not just creep ever closer.
  EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
}

TEST_F(Scrolling, UnrestrictedContentGoesAnywhere) {
  scroll->movementType = ScrollView::Movement::Unrestricted;
  dragBy(-100);
  // Time enough for a spring to act, if this mode had one.
  engine.runFrames(30);
  EXPECT_NEAR(top(), 480, 1e-3f);
}

TEST_F(Scrolling, InertiaCarriesAFlickOnAndDiesOut) {
  scroll->inertia = true;
  drive.dragAt(at(0, -80), at(0, 80), 4);
  // Four drag frames and two more, so the release is already behind and any further movement is
  // glide.
  engine.runFrames(6);
  const float atRelease = top();
  engine.runFrames(10);
  EXPECT_GT(top(), atRelease + 20) << "glides on after the release";
  engine.runFrames(600);
  EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
  EXPECT_GE(scroll->verticalNormalizedPosition(), -1e-3f);
  EXPECT_LE(scroll->verticalNormalizedPosition(), 1 + 1e-3f);
}

TEST_F(Scrolling, ASmallContentRestsWhereItsPivotSays) {
  // A knob in the middle of the view, as a joystick has it.
  eng::SceneObject& knob = element("Knob", &scroll->sceneObject(), {50, 50});
  scroll->content.reset(knob.getComponent<eng::RectLayout>());
  content->sceneObject().setActive(false);
  // The fixture turned this axis off, and the knob is pulled sideways.
  scroll->horizontal = true;
  scroll->movementType = ScrollView::Movement::Elastic;
  drive.dragAt(at(0, 0), at(60, 0), 6);
  engine.runFrames(7);
  const float x = knob.getComponent<eng::RectLayout>()->anchoredPosition().x;
  EXPECT_GT(x, 5);
  EXPECT_LT(x, 60);
  engine.runFrames(61);
  EXPECT_NEAR(knob.getComponent<eng::RectLayout>()->anchoredPosition().x, 0, 0.01f);
}

TEST_F(Scrolling, ItemsOutsideTheViewportAreClippedAndUntouchable) {
  // The content's centre is at screen y 280: Near at 480 (in view), Far at 180 (below it).
  eng::Image& far = image("Far", &content->sceneObject(), {100, 50}, {0, -100});
  eng::Image& near = image("Near", &content->sceneObject(), {100, 50}, {0, 200});
  engine.runFrame();
  ui().updateLayout();
  // Far's own centre, 300 below the canvas centre at 480.
  EXPECT_EQ(ui().raycast(at(0, -300)), nullptr);
  EXPECT_EQ(ui().raycast(at(0, 0)), &near);
  bool farDrawn = false, nearDrawn = false;
  for (const auto& c : ui().drawList().commands) {
    farDrawn = farDrawn || c.graphic == &far;
    if (c.graphic == &near) {
      nearDrawn = true;
      EXPECT_TRUE(c.clipped);
      EXPECT_EQ(c.clip, (eng::Rect{170, 380, 200, 200}));
    }
  }
  EXPECT_FALSE(farDrawn);
  EXPECT_TRUE(nearDrawn);
}

}  // namespace
}  // namespace uitest
