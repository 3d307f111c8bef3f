// The joystick: a circle-clamped knob that springs back, and the touch area
// that drives it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/panel_group.hpp"
#include "game/ui/scroll_circle.hpp"
#include "ui/ui_fixture.hpp"

namespace {

using eng::Vec2;
using eng::Vec3;

// Builds a 200 by 200 joystick area with an 80 by 80 knob and drives it by calling its drag
// handlers directly, checking the knob's offset, the reported values and the movement type. The
// constructor wires the knob and the listener first and then runs one frame, because the radius
// and the home position are taken there. Later tests put a larger touch area in front, which
// passes presses and drags on to the same joystick and notices a lifted finger while a frame runs.
// Drag reports gather in one shared list, so tests clear it before the step they measure.
class DragControls : public uitest::UiFixture {
 protected:
  DragControls() {
    home = &element("Joystick", nullptr, {300, 300}, {0, -200});
    eng::SceneObject& area = element("Area", home, {200, 200});
    stick = &area.addComponent<tilefall::ScrollCircle>();
    knob = element("Knob", &area, {80, 80}).getComponent<eng::RectLayout>();
    stick->content = eng::Ref<eng::RectLayout>(knob);
    stick->ContentPostionCanage.connect([this](Vec2 v) { reports.push_back(v); });
    engine.runFrame();  // before the first frame: radius and home
  }

  // The press position stays at the start for every event, so a drag's offset is always its
  // position minus the start.
  eng::PointerEvent event(Vec2 position) const {
    eng::PointerEvent e;
    e.position = position;
    e.pressPosition = start;
    return e;
  }
  void beginAndDragBy(Vec2 delta) {
    stick->onBeginDrag(event(start));
    stick->onDrag(event(start + delta));
  }

  eng::SceneObject* home = nullptr;
  tilefall::ScrollCircle* stick = nullptr;
  eng::RectLayout* knob = nullptr;
  // Same coordinates as the joystick's own placement, so a drag begins at its centre and the delta
  // equals the knob's expected offset.
  Vec2 start = at(0, -200);
  std::vector<Vec2> reports;
};

TEST_F(DragControls, KnobIsClampedToTheRadius) {
  ASSERT_FLOAT_EQ(stick->mRadius, 100);
  // 300 is three times the radius of 100 (half the area's width), so the knob must stop at x =
  // 100.
  beginAndDragBy({300, 0});
  EXPECT_EQ(stick->movementType, eng::ScrollView::Movement::Unrestricted);
  EXPECT_NEAR(knob->anchoredPosition().x, 100, 1e-3);
  EXPECT_NEAR(knob->anchoredPosition().y, 0, 1e-3);
  // Beginning the drag reports nothing; the single report comes from the one onDrag call and
  // carries the clamped value.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NEAR(reports[0].x, 100, 1e-3);
  EXPECT_NEAR(stick->ContentPostion().x, 100, 1e-3);
  // Inside the circle the knob follows the finger unchanged.
  stick->onDrag(event(start + Vec2{30, 40}));
  // The offset (30, 40) has length 50, inside the radius of 100, so neither axis is scaled.
  EXPECT_NEAR(knob->anchoredPosition().x, 30, 1e-3);
  EXPECT_NEAR(knob->anchoredPosition().y, 40, 1e-3);
}

TEST_F(DragControls, EndOfDragReportsZeroTwiceAndReturnsHome) {
  const Vec3 homePosition = home->position();
  EXPECT_EQ(stick->pos, homePosition);
  beginAndDragBy({50, 0});
  // Ending the drag must restore the position recorded in the first frame, not the one the
  // joystick has at that moment.
  home->setPosition(homePosition + Vec3{80, 20, 0});  // the joystick was moved under the finger
  reports.clear();
  stick->onEndDrag(event(start + Vec2{50, 0}));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], (Vec2{0, 0}));
  EXPECT_EQ(reports[1], (Vec2{0, 0}));
  EXPECT_EQ(home->position(), homePosition);
  EXPECT_EQ(stick->movementType, eng::ScrollView::Movement::Elastic);
  engine.runFrames(60);  // springs back
  EXPECT_NEAR(knob->anchoredPosition().x, 0, 0.5f);
}

TEST_F(DragControls, AfterStopTheEndingDragReportsNothingAndTheKnobStays) {
  beginAndDragBy({70, 0});
  stick->Stop();
  EXPECT_EQ(stick->movementType, eng::ScrollView::Movement::Clamped);
  EXPECT_EQ(knob->anchoredPosition(), (Vec2{0, 0}));
  // Clearing after Stop means that only reports made by the ending drag or the frames after it can
  // fail the test.
  reports.clear();
  stick->onEndDrag(event(start + Vec2{70, 0}));
  engine.runFrames(30);
  EXPECT_TRUE(reports.empty());
  EXPECT_NEAR(knob->anchoredPosition().x, 0, 1e-3);
  EXPECT_NEAR(knob->anchoredPosition().y, 0, 1e-3);
  stick->ResetType();
  EXPECT_EQ(stick->movementType, eng::ScrollView::Movement::Elastic);
  EXPECT_EQ(stick->elasticity, 0);
}

// Adds a 540 by 400 pad centred on the joystick and a scripted input source, so that frames see
// the finger the test presses and releases.
class TouchArea : public DragControls {
 protected:
  TouchArea() {
    pad = &element("Pad", nullptr, {540, 400}, {0, -200}).addComponent<tilefall::ScrollPos>();
    pad->scrollCircle = eng::Ref<tilefall::ScrollCircle>(stick);
    pad->DownAction = [this] { ++downs; };
    input = std::make_shared<eng::ScriptedInput>();
    engine.input().setSource(input);
  }
  tilefall::ScrollPos* pad = nullptr;
  std::shared_ptr<eng::ScriptedInput> input;
  int downs = 0;
};

TEST_F(TouchArea, PressStartsAndLiftingTheFingerReleasesTheKnob) {
  // The test adds no panel group itself, so the pad must have obtained one on its own.
  ASSERT_NE(pad->group.get(), nullptr);
  pad->onPointerDown(event(start));
  pad->onPointerDown(event(start));  // a second press while held is ignored
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(pad->isPointer);
  pad->onBeginDrag(event(start));
  pad->onDrag(event(start + Vec2{40, 0}));
  EXPECT_NEAR(knob->anchoredPosition().x, 40, 1e-3);
  // One finger down and up: the watched index 1 does not exist, so the last touch is watched.
  input->press(start);
  engine.runFrame();
  EXPECT_TRUE(pad->isPointer);
  reports.clear();
  input->release();
  // No pointer-up or end-drag handler is called here: the pad finds the missing touch during this
  // frame and ends the drag itself, which sends the final zero report.
  engine.runFrame();
  EXPECT_FALSE(pad->isPointer);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), (Vec2{0, 0}));
}

TEST_F(TouchArea, TraceModeIgnoresEverything) {
  pad->SetIsTrace(true);
  pad->onPointerDown(event(start));
  pad->onBeginDrag(event(start));
  // An offset of 60 lies within the radius and would show on the knob if the pad passed the drag
  // on.
  pad->onDrag(event(start + Vec2{60, 0}));
  pad->onEndDrag(event(start + Vec2{60, 0}));
  EXPECT_EQ(downs, 0);
  EXPECT_FALSE(pad->isPointer);
  EXPECT_EQ(knob->anchoredPosition(), (Vec2{0, 0}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(TouchArea, CloseLetsTouchesThroughAndOpenCatchesThem) {
  pad->Close();
  EXPECT_FALSE(pad->group->blocksRaycasts);
  pad->Open();
  EXPECT_TRUE(pad->group->blocksRaycasts);
}

}  // namespace
