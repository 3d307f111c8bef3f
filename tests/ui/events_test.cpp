/*
 * Checks which element a pointer reaches and what that element makes of the press, move and
 * release that follow. Some tests ask the UI system directly for the topmost element at a point;
 * the others play gestures through a UiDriver or a replaced input source and count callbacks.
 * Pointer input is handled as frames run, so counters are read after enough frames for the whole
 * gesture. Points are given from the middle of the canvas, and the elements overlap on purpose, so
 * that sibling order, canvas order and panel groups decide the result.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/controls.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

using eng::Vec2;

// A mouse without touches, as a desktop reports it.
class MouseOnly final : public eng::InputSource {
 public:
  // The test sets these two between frames, and poll reports them again each frame until they
  // change.
  bool held = false;
  Vec2 position;
  void poll(std::int64_t, eng::InputFrame& f) override {
    // The lists are emptied so that nothing already in the frame can count as input; the mouse
    // fields are then the one source of a press.
    f.touches.clear();
    f.keysPressed.clear();
    f.typedText.clear();
    f.pointerHeld = held;
    f.pointerPosition = position;
  }
};

// Adds a button that counts its clicks and a direct hit query to the UI fixture.
class Events : public UiFixture {
 protected:
  // The click handler keeps a reference to the caller's counter, so the counter must live as long
  // as the button can be clicked.
  eng::Button& button(const std::string& name, eng::SceneObject* parent, Vec2 size, Vec2 pos, int& clicks) {
    eng::Image& img = image(name, parent, size, pos);
    auto& b = img.sceneObject().addComponent<eng::Button>();
    b.onClick.connect([&clicks] { ++clicks; });
    return b;
  }
  // Runs the layout first, because the tests move, reorder or add elements and ask at once,
  // without a frame in between. Gives null when nothing takes the pointer.
  eng::SceneObject* hit(Vec2 p) {
    ui().updateLayout();
    eng::Graphic* g = ui().raycast(p);
    return g ? &g->sceneObject() : nullptr;
  }
};

// Moves from siblings to canvases to a nested canvas. Back spans -100 to 100 and Front 0 to 100,
// so x 50 lies in both and their order decides; Child spans -80 to -40, which leaves (-30, 60) to
// Back.
TEST_F(Events, TheTopmostRaycastTargetIsHit) {
  eng::Image& back = image("Back", nullptr, {200, 200});
  eng::Image& front = image("Front", nullptr, {100, 100}, {50, 0});  // later sibling: drawn over Back
  eng::Image& child = image("Child", &back.sceneObject(), {40, 40}, {-60, 0});
  eng::Image& seeThrough = image("Glass", nullptr, {300, 300});
  seeThrough.raycastTarget = false;

  EXPECT_EQ(hit(at(50, 0)), &front.sceneObject());
  EXPECT_EQ(hit(at(-60, 0)), &child.sceneObject());  // a child over its parent
  EXPECT_EQ(hit(at(-30, 60)), &back.sceneObject());
  EXPECT_EQ(hit(at(140, 0)), nullptr);               // only the glass is there, and it takes no pointers

  front.sceneObject().setAsFirstSibling();  // now under Back
  EXPECT_EQ(hit(at(50, 0)), &back.sceneObject());

  // A canvas with a higher sort order is hit first, whatever the creation order.
  eng::SceneObject& overlayObj = engine.createObject("Overlay");
  auto& overlay = overlayObj.addComponent<eng::Canvas>();
  // Keeps the 20-unit square at its size in pixels instead of scaling it with the screen.
  overlay.scaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
  overlay.sortOrder = 5;
  eng::Image& top = image("Top", &overlayObj, {20, 20}, {50, 0});
  EXPECT_EQ(hit(at(50, 0)), &top.sceneObject());
  // The order is read again for the next query: the same canvas is now under the fixture's own, so
  // Back is hit.
  overlay.sortOrder = -5;
  EXPECT_EQ(hit(at(50, 0)), &back.sceneObject());

  // A canvas inside another is one more element of it: drawn once, hit in tree order.
  overlayObj.setParent(&canvasObject, false);
  // Centres the nested canvas on its parent, which puts Top at x 50 again.
  overlayObj.getComponent<eng::RectLayout>()->setAnchoredPosition({0, 0});
  engine.runFrame();
  EXPECT_EQ(hit(at(50, 0)), &top.sceneObject());
  // A nested canvas handled both as a root and as a child would draw Top twice, so its draw
  // commands are counted.
  int drawn = 0;
  for (const auto& c : ui().drawList().commands) drawn += c.graphic == &top;
  EXPECT_EQ(drawn, 1);
}

// One tap at the same point is repeated while the panel's group changes. Both counters are checked
// each time, since a touch that misses one button may land on the other.
TEST_F(Events, AClosedPanelLetsTouchesThroughAndAnOpenOneBlocks) {
  int under = 0, onPanel = 0;
  button("Under", nullptr, {200, 200}, {}, under);
  eng::SceneObject& panel = element("Panel", nullptr, {0, 0});
  panel.getComponent<eng::RectLayout>()->stretchToParent();
  auto& group = panel.addComponent<eng::PanelGroup>();
  button("OnPanel", &panel, {100, 100}, {}, onPanel);
  eng::UiDriver drive(engine);
  auto tap = [&] {
    drive.tapAt(at(0, 0));
    engine.runFrames(3);
  };

  tap();
  EXPECT_EQ(onPanel, 1);
  EXPECT_EQ(under, 0);

  group.alpha = 0;
  // With alpha 0 and blocking off the tap goes through to the button behind the panel, and OnPanel
  // stays at its one click.
  group.blocksRaycasts = false;
  tap();
  EXPECT_EQ(onPanel, 1);
  EXPECT_EQ(under, 1);

  // Blocking without interaction: the touch is caught, the button ignores it.
  group.alpha = 1;
  group.blocksRaycasts = true;
  group.interactable = false;
  tap();
  EXPECT_EQ(onPanel, 1);
  EXPECT_EQ(under, 1);

  // A group that ignores its parents is not closed with them.
  group.interactable = true;
  group.blocksRaycasts = false;
  eng::SceneObject& inner = element("Inner", &panel, {50, 50}, {0, 0});
  auto& innerGroup = inner.addComponent<eng::PanelGroup>();
  // The panel around it still lets touches through; without this flag the inner button would be
  // shut out along with it.
  innerGroup.ignoreParentGroups = true;
  int innerClicks = 0;
  button("InnerButton", &inner, {50, 50}, {}, innerClicks);
  tap();
  EXPECT_EQ(innerClicks, 1);
}

// The id -1 asks for the mouse and 0 or more for a touch; a touch that does not exist is not over
// the UI. The panel reaches 100 units from the middle, so x 150 is off it.
TEST_F(Events, PointerOverUiFollowsTheRaycast) {
  eng::SceneObject& panel = element("Panel", nullptr, {200, 200});
  panel.addComponent<eng::Image>();
  auto& group = panel.addComponent<eng::PanelGroup>();
  eng::UiDriver drive(engine);
  const eng::Input& in = engine.input();

  drive.input()->press(at(0, 0));
  engine.runFrame();
  EXPECT_TRUE(in.isPointerOverUi(-1));
  EXPECT_TRUE(in.isPointerOverUi(0));  // the scripted press is also touch 0
  EXPECT_FALSE(in.isPointerOverUi(3));
  drive.input()->move(at(150, 0));
  engine.runFrame();
  EXPECT_FALSE(in.isPointerOverUi(-1));
  EXPECT_FALSE(in.isPointerOverUi(0));
  drive.input()->move(at(0, 0));
  group.blocksRaycasts = false;
  engine.runFrame();
  EXPECT_FALSE(in.isPointerOverUi(-1)) << "a closed panel is not UI under the pointer";
  // Switched back on in the same step as the release, so the ending touch has a panel under it to
  // be found.
  group.blocksRaycasts = true;
  drive.input()->release();
  engine.runFrame();
  EXPECT_TRUE(in.isPointerOverUi(0)) << "the touch is still answered in the frame it ends";
  engine.runFrame();
  EXPECT_FALSE(in.isPointerOverUi(0));
}

// A release event follows each press, wherever the pointer ends, while a click also needs the
// pointer to be over the button. At y 300 it is well outside, as the button reaches y 50.
TEST_F(Events, ClickNeedsAReleaseOverTheSameControlWithoutADrag) {
  int clicks = 0;
  eng::Button& b = button("Button", nullptr, {200, 100}, {}, clicks);
  int presses = 0, releases = 0;
  b.onPress.connect([&] { ++presses; });
  b.onRelease.connect([&] { ++releases; });
  eng::UiDriver drive(engine);
  eng::ScriptedInput& in = *drive.input();

  struct Case {
    const char* what;
    Vec2 moveTo;  // where the pointer is released
    int clicks;
  } cases[] = {
      {"released where pressed", {0, 0}, 1},
      {"a small wobble is still a tap", {6, 0}, 1},
      {"released outside", {0, 300}, 0},
  };
  for (const Case& c : cases) {
    // The same button serves the three cases, so the counts start again for each.
    clicks = presses = releases = 0;
    in.press(at(0, 0));
    engine.runFrame();
    EXPECT_TRUE(b.pressed()) << c.what;
    in.move(at(c.moveTo.x, c.moveTo.y));
    engine.runFrame();
    in.release();
    engine.runFrames(2);
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(presses, 1) << c.what;
    EXPECT_EQ(releases, 1) << c.what;
    EXPECT_FALSE(b.pressed()) << c.what;
  }

  // Held for a while: press at once, release only at the end.
  presses = releases = 0;
  in.press(at(0, 0));
  engine.runFrames(5);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);
  // Switched off while held: the release still comes.
  b.setEnabled(false);
  // The release is raised inside setEnabled itself, before another frame runs. The pointer's own
  // release later adds no second one.
  EXPECT_EQ(releases, 1);
  in.release();
  engine.runFrames(2);
  EXPECT_EQ(releases, 1);
}

// The item has no drag handler, so the drag goes to the list above it, and a gesture taken over in
// this way gives no click. Fifty pixels in five steps make a delta of 10 for each reported drag.
TEST_F(Events, ADragGoesToTheDragHandlerAboveAndCancelsTheClick) {
  eng::SceneObject& list = element("List", nullptr, {300, 300});
  list.addComponent<eng::Image>();
  auto& signals = list.addComponent<eng::PointerSignals>();
  std::vector<std::string> log;
  signals.beginDrag.connect([&](const eng::PointerEvent&) { log.push_back("begin"); });
  signals.drag.connect([&](const eng::PointerEvent& e) { log.push_back("drag " + std::to_string(static_cast<int>(e.delta.y))); });
  signals.endDrag.connect([&](const eng::PointerEvent&) { log.push_back("end"); });
  int clicks = 0;
  eng::Button& item = button("Item", &list, {100, 50}, {}, clicks);
  int releases = 0;
  item.onRelease.connect([&] { ++releases; });

  eng::UiDriver drive(engine);
  ASSERT_TRUE(drive.drag("Canvas/List/Item", {0, 50}, 5));  // 10 px per frame
  engine.runFrames(8);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(releases, 1) << "the item lets go when the drag takes over";
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "begin");
  EXPECT_EQ(log.back(), "end");
  // All entries but the first and the last must be steps of 10: no step is merged, repeated or
  // empty.
  EXPECT_EQ(std::count(log.begin(), log.end(), "drag 10"), static_cast<long>(log.size()) - 2);
  EXPECT_TRUE(drive.idle());

  // Nobody above takes drags: moving far still ends in a click where it is released.
  signals.beginDrag.clear();
  signals.drag.clear();
  signals.endDrag.clear();
  log.clear();
  // Starts and ends inside the item, which reaches 50 to each side, so the release is still over
  // the button that was pressed.
  drive.dragAt(at(-40, 0), at(40, 0), 4);
  engine.runFrames(7);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(Events, MouseAndTouchEachGiveOneClick) {
  int clicks = 0;
  button("Button", nullptr, {100, 100}, {}, clicks);

  // Scripted input reports the press as the mouse and as touch 0: still one click.
  {
    // The driver lives in this block so that it is gone before the input source is replaced below.
    eng::UiDriver drive(engine);
    ASSERT_TRUE(drive.tap("Canvas/Button"));
    engine.runFrames(3);
    EXPECT_EQ(clicks, 1);
  }
  // A desktop mouse with no touches at all.
  auto mouse = std::make_shared<MouseOnly>();
  engine.input().setSource(mouse);
  mouse->position = at(10, 10);
  mouse->held = true;
  // The button needs to see one frame with the mouse held and one without it; the count then goes
  // from 1 to 2.
  engine.runFrame();
  mouse->held = false;
  engine.runFrame();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(engine.input().isPointerOverUi(-1));
}

// A path starts at the canvas and names each child down to the element. A missing path is logged
// and refused, and so is an element under an inactive parent.
TEST_F(Events, DriverFindsElementsByPathAndRefusesMissingOnes) {
  int clicks = 0;
  eng::SceneObject& panel = element("Panel", nullptr, {300, 300}, {0, 100});
  button("Ok", &panel, {80, 40}, {50, -20}, clicks);
  eng::UiDriver drive(engine);
  const auto p = drive.screenPointOf("Canvas/Panel/Ok");
  ASSERT_TRUE(p.has_value());
  // The middle of the canvas is at (270, 480) on the screen; the offsets of the panel and the
  // button add to it, giving (320, 560).
  EXPECT_NEAR(p->x, 270 + 50, 1e-3f);
  EXPECT_NEAR(p->y, 480 + 100 - 20, 1e-3f);
  EXPECT_EQ(drive.hitAt(*p), panel.find("Ok"));
  eng::LogCapture logs;
  EXPECT_FALSE(drive.tap("Canvas/Panel/Missing"));
  EXPECT_TRUE(logs.contains("Canvas/Panel/Missing"));
  panel.setActive(false);
  EXPECT_FALSE(drive.tap("Canvas/Panel/Ok")) << "inactive elements cannot be tapped";
}

}  // namespace
}  // namespace uitest
