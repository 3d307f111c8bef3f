// The UI manager's conversions between world, screen and canvas, the view
// test of the floating labels, and the gem fly animation.

#include <gmock/gmock.h>

#include <vector>

#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/object_pool.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using tilefall::UIManager;

class UiManagerTest : public RaceUiTest {
 protected:
  void SetUp() override {
    RaceUiTest::SetUp();
    Boot();
    BuildUi();
    eng::SceneObject& o = engine->createObject("Main Camera");
    o.setTag("MainCamera");
    camera = &o.addComponent<eng::Camera>();
    frames(1);
  }
  eng::Camera* camera = nullptr;
};

TEST_F(UiManagerTest, WorldToCanvasCentresOnTheScreenCentreWithIntegerHalves) {
  UIManager& m = ui();
  const eng::Vec3 ahead{0, 0, 10};  // on the camera's axis: the exact screen centre
  const eng::Vec2 even = m.WorldToUGUI(ahead);
  EXPECT_NEAR(even.x, 0, 1e-3);
  EXPECT_NEAR(even.y, 0, 1e-3);

  // 541 pixels wide: the centre is 270.5, the integer half 270, so half a pixel's worth of canvas units.
  engine->setScreenSize(541, 960);
  const eng::Vec2 odd = m.WorldToUGUI(ahead);
  const float canvasWidth = m.canvas->rectSize().x;
  EXPECT_NEAR(odd.x, 0.5f / 541.0f * canvasWidth, 1e-3);
  EXPECT_NEAR(odd.y, 0, 1e-3);

  // And back: a canvas point lands on the screen pixel it came from.
  engine->setScreenSize(540, 960);
  const eng::Vec3 somewhere{2, 1, 12};
  const eng::Vec2 canvasPoint = m.WorldToUGUI(somewhere);
  const eng::Vec2 screen = m.UIToScreenPoint(canvasPoint);
  const eng::Vec3 expected = camera->worldToScreenPoint(somewhere);
  EXPECT_NEAR(screen.x, expected.x, 1e-2);
  EXPECT_NEAR(screen.y, expected.y, 1e-2);
}

TEST_F(UiManagerTest, PointInViewExcludesBehindTheCameraAndBeyondTheEdges) {
  const auto at = [&](float vx, float vy, float depth) {
    return UIManager::IsAPointInACamera(camera, camera->viewportToWorldPoint({vx, vy, depth}));
  };
  EXPECT_TRUE(at(0.5f, 0.5f, 10));
  EXPECT_TRUE(at(0.001f, 0.001f, 10));
  EXPECT_TRUE(at(0.999f, 0.999f, 10));
  EXPECT_FALSE(at(1.001f, 0.5f, 10));
  EXPECT_FALSE(at(0.5f, 1.001f, 10));
  EXPECT_FALSE(at(-0.001f, 0.5f, 10));
  EXPECT_FALSE(at(0.5f, 0.5f, camera->farClip + 1));
  EXPECT_FALSE(at(0.5f, 0.5f, camera->nearClip * 0.5f));
  EXPECT_FALSE(UIManager::IsAPointInACamera(camera, {0, 0, -10}));  // behind
  EXPECT_FALSE(UIManager::IsAPointInACamera(nullptr, {0, 0, 10}));
}

TEST_F(UiManagerTest, WithoutAUiRootAFallbackManagerIsMade) {
  engine->destroyImmediate(*engine->find("UIRoot"));
  UIManager& m = UIManager::Instance();
  EXPECT_EQ(m.sceneObject().name(), "UIManager");
  EXPECT_FALSE(m.startPanel);
  EXPECT_FALSE(m.canvas);
  EXPECT_EQ(&UIManager::Instance(), &m);
}

class GemTest : public UiManagerTest {
 protected:
  void SetUp() override {
    UiManagerTest::SetUp();
    // A gem and a landing effect of our own: the real ones belong to the track's assets.
    eng::resources().setRoot(std::filesystem::path(__FILE__).parent_path() / "assets");
    eng::clearTemplateCache();
  }
};

TEST_F(GemTest, GemsLandOneByOneAndGoBackToThePool) {
  UIManager& m = ui();
  eng::SceneObject& parent = *find("GamePanel");
  std::vector<double> landed;
  m.ShowGold(0, &parent, {}, {100, 100, 0}, [&] { landed.push_back(engine->time().time); });
  m.ShowGold(-2, &parent, {}, {100, 100, 0}, [&] { landed.push_back(engine->time().time); });
  frames(90);
  EXPECT_TRUE(landed.empty());
  EXPECT_EQ(tilefall::ObjectPool::Instance().FindPool("baoshi"), nullptr);

  const double t0 = engine->time().time;
  m.isShowEffect = true;
  m.ShowGold(5, &parent, {0, 0, 0}, {100, 100, 0}, [&] { landed.push_back(engine->time().time - t0); });
  const auto* pool = tilefall::ObjectPool::Instance().FindPool("baoshi");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetActiveObject().size(), 5u);
  frames(70);
  ASSERT_EQ(landed.size(), 5u);
  for (double t : landed) {
    EXPECT_GE(t, 0.7 - 1.0 / 60);
    EXPECT_LE(t, 0.9 + 1.0 / 60);
  }
  EXPECT_GT(landed.back(), landed.front());  // not all in the same frame
  EXPECT_TRUE(pool->GetActiveObject().empty());
  // The landing effect shows once, for the first gem after the flag was set.
  const auto* fx = tilefall::ObjectPool::Instance().FindPool("effect_yaoshishan");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->Size(), 1u);
  EXPECT_FALSE(m.isShowEffect);
}

}  // namespace
}  // namespace uitest
