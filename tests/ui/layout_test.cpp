#include <cmath>

#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

using eng::Rect;
using eng::Vec2;

void expectRect(const Rect& r, const Rect& want, const char* what) {
  EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

TEST(CanvasScaling, ScalesToTheScreenByWidthHeightOrBlend) {
  constexpr float kExpand = -1;  // match mode expand instead of a match value
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {540, 960, 0, 0.5f},           // same aspect: either way half
      {540, 960, 1, 0.5f},
      {1080, 1080, 0, 1.0f},         // width decides
      {1080, 1080, 1, 0.5625f},      // height decides: 1080 / 1920
      {1080, 1080, 0.5f, 0.75f},     // geometric blend of 1 and 0.5625
      // Expand: the reference fits inside, the short side decides.
      {540, 960, kExpand, 0.5f},
      {1080, 2340, kExpand, 1.0f},    // a tall phone: the width, extra room above and below
      {1440, 3200, kExpand, 4.0f / 3.0f},
      {1920, 1080, kExpand, 0.5625f},  // landscape: the height, extra room at the sides
      {1200, 1920, kExpand, 1.0f},    // a tablet: the height
  };
  for (const Case& c : cases) {
    eng::Engine e({.screenWidth = c.w, .screenHeight = c.h});
    auto& canvas = e.createObject("Canvas").addComponent<eng::Canvas>();
    if (c.match == kExpand) canvas.screenMatch = eng::Canvas::ScreenMatch::Expand;
    else canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scale(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    EXPECT_NEAR(canvas.rectSize().x, c.w / c.scale, 1e-2f);
    EXPECT_NEAR(canvas.rectSize().y, c.h / c.scale, 1e-2f);
    // Canvas and screen points convert both ways around the screen centre.
    const Vec2 p = canvas.screenToCanvas({10, 20});
    EXPECT_NEAR(p.x, (10 - c.w / 2.0f) / c.scale, 1e-3f);
    const Vec2 back = canvas.canvasToScreen(p);
    EXPECT_NEAR(back.x, 10, 1e-3f);
    EXPECT_NEAR(back.y, 20, 1e-3f);
  }
}

TEST_F(UiFixture, CanvasFollowsAScreenResize) {
  canvas.scaleMode = eng::Canvas::ScaleMode::ScaleWithScreenSize;
  eng::SceneObject& panel = element("Panel", nullptr, {0, 0});
  panel.getComponent<eng::RectLayout>()->stretchToParent();
  engine.runFrame();
  expectRect(panel.getComponent<eng::RectLayout>()->worldRect(), {0, 0, 540, 960}, "panel covers the screen");
  engine.setScreenSize(1080, 1920);
  engine.runFrame();
  EXPECT_NEAR(canvas.scale(), 1.0f, 1e-5f);
  expectRect(panel.getComponent<eng::RectLayout>()->worldRect(), {0, 0, 1080, 1920}, "after the resize");
}

TEST_F(UiFixture, AnchoredRectanglesLayOutInTheParent) {
  // Parent 400 x 200, centred on the canvas: world rect (70, 380)-(470, 580).
  eng::SceneObject& parent = element("Parent", nullptr, {400, 200});
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect world;
  } cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {220, 455, 100, 50}},
      {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {50, 30}, {10, 20}, {80, 400, 50, 30}},
      {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {50, 30}, {-5, -5}, {415, 545, 50, 30}},
      {"stretched with an inset of 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {80, 390, 380, 180}},
      {"stretched across, fixed height at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, {70, 540, 400, 40}},
      {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {70, 380, 200, 200}},
  };
  for (const Case& c : cases) {
    eng::SceneObject& o = engine.createObject(c.what, &parent);
    auto& l = o.addComponent<eng::RectLayout>();
    l.setAnchors(c.anchorMin, c.anchorMax);
    l.setPivot(c.pivot);
    l.setSizeDelta(c.sizeDelta);
    l.setAnchoredPosition(c.anchored);
    expectRect(l.worldRect(), c.world, c.what);
    EXPECT_NEAR(l.anchoredPosition().x, c.anchored.x, 1e-4f) << c.what;
    // The pivot is the local origin, so the rectangle sits around it.
    EXPECT_NEAR(l.rect().x, -c.pivot.x * c.world.width, 1e-3f) << c.what;
  }
}

TEST_F(UiFixture, ChildrenFollowAParentResizeAndKeepTheirAnchoredPosition) {
  eng::SceneObject& parent = element("Parent", nullptr, {400, 200});
  auto& pl = *parent.getComponent<eng::RectLayout>();
  eng::SceneObject& corner = element("Corner", &parent, {20, 20}, {15, 15}, {0, 0});
  eng::SceneObject& fill = element("Fill", &parent, {0, 0});
  fill.getComponent<eng::RectLayout>()->stretchToParent();
  eng::SceneObject& grandchild = element("Dot", &fill, {10, 10}, {0, 0}, {1, 1});

  pl.setSizeDelta({600, 300});  // parent now (-30, 330)-(570, 630)
  auto& cl = *corner.getComponent<eng::RectLayout>();
  EXPECT_NEAR(cl.anchoredPosition().x, 15, 1e-4f);
  expectRect(cl.worldRect(), {-30 + 15 - 10, 330 + 15 - 10, 20, 20}, "corner stays 15 from the corner");
  expectRect(fill.getComponent<eng::RectLayout>()->worldRect(), {-30, 330, 600, 300}, "fill stretches");
  // Read straight from the transform, without a UI pass in between.
  EXPECT_NEAR(grandchild.position().x, 570, 1e-3f);
  EXPECT_NEAR(grandchild.position().y, 630, 1e-3f);
}

TEST_F(UiFixture, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
  eng::SceneObject& o = element("Hand", nullptr, {50, 50}, {100, 0});
  auto& l = *o.getComponent<eng::RectLayout>();
  engine.tweens().localMoveAxis(o, 0, o.localPosition().x - 300, 1.0f).setEase(eng::Ease::Linear);
  engine.runFrames(61);
  EXPECT_NEAR(l.anchoredPosition().x, -200, 1e-2f);
  EXPECT_NEAR(l.worldRect().center().x, 270 - 200, 1e-2f);
}

TEST_F(UiFixture, ReparentedElementKeepsItsPlaceAndLaysOutInTheNewParent) {
  eng::SceneObject& a = element("A", nullptr, {200, 200}, {-100, 0});
  eng::SceneObject& b = element("B", nullptr, {100, 100}, {100, 0});
  eng::SceneObject& child = element("Child", &a, {10, 10}, {20, 0});
  const Vec2 before = child.getComponent<eng::RectLayout>()->worldRect().center();
  child.setParent(&b);  // keeps the world placement
  auto& l = *child.getComponent<eng::RectLayout>();
  EXPECT_NEAR(l.worldRect().center().x, before.x, 1e-3f);
  // Now measured from B's centre: 270 + 100 is B's centre, the child at 270 - 80.
  EXPECT_NEAR(l.anchoredPosition().x, -180, 1e-3f);
  b.getComponent<eng::RectLayout>()->setSizeDelta({300, 100});  // B's centre stays; so does the child
  EXPECT_NEAR(l.worldRect().center().x, before.x, 1e-3f);
}

TEST_F(UiFixture, ScreenPointsMapIntoScaledAndRotatedElements) {
  eng::SceneObject& o = element("Rotated", nullptr, {100, 40});
  o.setLocalEulerAngles({0, 0, 90});  // now 40 wide and 100 tall on screen
  o.setLocalScale({2, 2, 1});         // 80 x 200
  auto& l = *o.getComponent<eng::RectLayout>();
  EXPECT_TRUE(l.containsScreenPoint(at(0, 95)));
  EXPECT_TRUE(l.containsScreenPoint(at(35, 0)));
  EXPECT_FALSE(l.containsScreenPoint(at(45, 0)));
  EXPECT_FALSE(l.containsScreenPoint(at(0, 105)));
}

}  // namespace
}  // namespace uitest
