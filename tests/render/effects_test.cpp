// Material versions, after-images of a moving character and the frame-rate overlay.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/effects/after_images.hpp"
#include "game/effects/fps.hpp"

namespace {

using eng::Color;
using eng::Vec3;
using tilefall::AfterImageEffects;
using tilefall::RenderingMode;

// A character with one bone and a skin of one cube on it.
// What was queued for drawing when the frame was drawn (the queue is empty after the frame).
struct DrawSpy : eng::System {
  std::vector<eng::QueuedMesh> drawn;
  void draw() override { drawn = eng::frameMeshQueue(); }
};

class Character : public ::testing::Test {
 protected:
  Character() {
    spy = &engine.addSystem<DrawSpy>();
    root = &engine.createObject("Runner");
    root->setPosition({1, 2, 3});
    bone = &engine.createObject("hips", root);
    bone->setLocalPosition({0, 1, 0});
    bone->setLocalRotation(eng::Quat::euler(0, 30, 0));
    skin = &root->addComponent<eng::SkinnedMesh>();
    skin->parts.push_back({eng::Ref<eng::SceneObject>(bone), eng::findMesh("cube"), eng::Mat4::identity()});
    auto material = std::make_shared<eng::Material>();
    material->setColor({0.2f, 0.4f, 0.9f, 1});
    material->texture = "Textures/UI/panel";
    skin->setSharedMaterial(material);
    eng::frameMeshQueue().clear();
  }
  ~Character() override { eng::frameMeshQueue().clear(); }

  // World positions of the skin as it is posed now.
  std::vector<Vec3> pose() const {
    eng::Mesh m;
    skin->bakeMesh(m);
    return m.positions;
  }
  static void expectSamePlaces(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, 1e-4);
      EXPECT_NEAR(a[i].y, b[i].y, 1e-4);
      EXPECT_NEAR(a[i].z, b[i].z, 1e-4);
    }
  }
  std::vector<eng::SceneObject*> ghosts() const {
    std::vector<eng::SceneObject*> out;
    for (std::size_t i = 0; i < engine.rootCount(); ++i)
      if (engine.rootAt(i).getComponent<tilefall::GhostItem>() && !engine.rootAt(i).isBeingDestroyed())
        out.push_back(&engine.rootAt(i));
    return out;
  }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) {
      eng::frameMeshQueue().clear();  // what a renderer does after drawing
      engine.runFrame();
    }
  }

  const std::vector<eng::QueuedMesh>& drawn() const { return spy->drawn; }

  eng::Engine engine;
  DrawSpy* spy = nullptr;
  eng::SceneObject* root = nullptr;
  eng::SceneObject* bone = nullptr;
  eng::SkinnedMesh* skin = nullptr;
};

// ---------------------------------------------------------------- GhostShadow

TEST(GhostShadowColor, IsSimplified) {
  struct Case {
    Color in, out;
  };
  const Case cases[] = {
      {{0.4f, 0.6f, 0.9f, 1}, {0, 0.6f, 0.9f, 1}},
      {{0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 0.1f}},  // light: faint
      {{0.5f, 0.6f, 0.9f, 1}, {0.5f, 0.6f, 0.9f, 1}},     // 0.5 stays, but is not "above 0.5"
      {{0.9f, 0.9f, 0.9f, 0.3f}, {0.9f, 0.9f, 0.9f, 0.1f}},  // the given alpha is not used
      {{0.1f, 0.2f, 0.3f, 0}, {0, 0, 0, 1}},
  };
  tilefall::GhostShadow g;
  for (const auto& k : cases) {
    g.SetColor(k.in);
    EXPECT_FLOAT_EQ(g.color.r, k.out.r);
    EXPECT_FLOAT_EQ(g.color.g, k.out.g);
    EXPECT_FLOAT_EQ(g.color.b, k.out.b);
    EXPECT_FLOAT_EQ(g.color.a, k.out.a);
  }
}

TEST_F(Character, GhostCopiesShowThePoseWithTheRimShaderAndFadeOut) {
  auto& ghost = root->addComponent<tilefall::GhostShadow>();
  ghost.color = {0, 1, 0.5f, 1};
  ghost.Intension = 2.5f;
  runFrames(5);  // 5/60 s: less than the interval since time 0
  EXPECT_TRUE(ghosts().empty());
  const auto posed = pose();
  runFrames(1);
  auto made = ghosts();
  ASSERT_EQ(made.size(), 1u);
  eng::SceneObject& copy = *made[0];
  auto* mr = copy.getComponent<eng::MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  const eng::Material& m = *mr->sharedMaterial();
  EXPECT_EQ(m.shader, "parvex/Xray");
  EXPECT_FLOAT_EQ(m.getFloat("_Intension"), 2.5f);
  EXPECT_FLOAT_EQ(m.getColor("_RimColor").g, 1);
  EXPECT_NE(mr->sharedMaterial(), skin->sharedMaterial()) << "a copy of the material, not the shared one";
  // Placed at the source with the mesh relative to it: the copy shows the baked pose where it was.
  std::vector<Vec3> shown;
  for (const Vec3& p : mr->mesh->positions) shown.push_back(copy.localToWorld().transformPoint(p));
  expectSamePlaces(shown, posed);
  EXPECT_EQ(copy.position(), root->position());

  // The rim's alpha shrinks by remaining / duration in every frame, compounding.
  const auto* item = copy.getComponent<tilefall::GhostItem>();
  const float before = m.getColor("_RimColor").a;
  runFrames(1);
  const float remaining = item->deleteTime - static_cast<float>(engine.time().time);
  EXPECT_NEAR(m.getColor("_RimColor").a, before * remaining / item->duration, 1e-5);
  // One round of copies per interval: about 20 alive with the defaults.
  runFrames(118);
  EXPECT_GE(ghosts().size(), 18u);
  EXPECT_LE(ghosts().size(), 21u);
}

TEST_F(Character, GhostItemPastItsTimeGoesInItsNextFrame) {
  eng::SceneObject& copy = engine.createObject("GhostItem");
  auto& item = copy.addComponent<tilefall::GhostItem>();
  item.duration = 2;
  item.deleteTime = -1;  // passed already, whatever the alpha
  auto& mr = copy.addComponent<eng::MeshRenderer>();
  auto m = std::make_shared<eng::Material>();
  m->setColor("_RimColor", {1, 0, 0, 1});
  mr.setSharedMaterial(m);
  item.meshRenderer = eng::Ref<eng::MeshRenderer>(&mr);
  eng::Ref<eng::SceneObject> ref(&copy);
  runFrames(1);
  EXPECT_FALSE(ref.valid());
  EXPECT_FLOAT_EQ(m->getColor("_RimColor").a, 1) << "not faded on the way out";
}

TEST_F(Character, GhostCopiesOutliveTheCharacter) {
  root->addComponent<tilefall::GhostShadow>();
  runFrames(12);
  ASSERT_FALSE(ghosts().empty());
  engine.destroy(*root);
  runFrames(1);
  EXPECT_FALSE(ghosts().empty());
  runFrames(150);  // each removes itself after its duration
  EXPECT_TRUE(ghosts().empty());
}

// ---------------------------------------------------------------- Material versions

// The renderer caches draw state per material address and version: a change,
// a new material (perhaps where a released one lived) and a copy must each
// show a version not seen before.
TEST(MaterialVersion, EveryChangeAndEveryNewMaterialShowAnUnseenVersion) {
  std::set<std::uint32_t> seen;
  auto fresh = [&seen](std::uint32_t v) { return seen.insert(v).second; };
  auto m = std::make_unique<eng::Material>();
  EXPECT_TRUE(fresh(m->version()));
  m->enableKeyword("_ALPHABLEND_ON");
  EXPECT_TRUE(fresh(m->version())) << "a keyword decides the blend state";
  const std::uint32_t same = m->version();
  m->enableKeyword("_ALPHABLEND_ON");
  EXPECT_EQ(m->version(), same) << "no change, no new version";
  m->setColor({1, 0, 0, 1});
  EXPECT_TRUE(fresh(m->version()));
  const eng::Material copy = *m;
  EXPECT_TRUE(fresh(copy.version()));
  m.reset();
  auto next = std::make_unique<eng::Material>();
  EXPECT_TRUE(fresh(next->version()));
}

// ---------------------------------------------------------------- AfterImageEffects

TEST(RenderingModes, SetIntegersKeywordsAndQueue) {
  struct Case {
    RenderingMode mode;
    int src, dst, zwrite;
    bool test, blend, premultiply;
    int queue;
  };
  const Case cases[] = {
      {RenderingMode::Opaque, 1, 0, 1, false, false, false, -1},
      {RenderingMode::Cutout, 1, 0, 1, true, false, false, 2450},
      {RenderingMode::Fade, 5, 10, 0, false, true, false, 3000},
      {RenderingMode::Transparent, 1, 10, 0, false, false, true, 3000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    eng::Material m;
    // Start from the opposite state so every switch has to be written.
    m.enableKeyword("_ALPHATEST_ON");
    m.enableKeyword("_ALPHABLEND_ON");
    m.enableKeyword("_ALPHAPREMULTIPLY_ON");
    AfterImageEffects::SetMaterialRenderingMode(m, k.mode);
    EXPECT_EQ(m.getInt("_SrcBlend"), k.src);
    EXPECT_EQ(m.getInt("_DstBlend"), k.dst);
    EXPECT_EQ(m.getInt("_ZWrite"), k.zwrite);
    EXPECT_EQ(m.isKeywordEnabled("_ALPHATEST_ON"), k.test);
    EXPECT_EQ(m.isKeywordEnabled("_ALPHABLEND_ON"), k.blend);
    EXPECT_EQ(m.isKeywordEnabled("_ALPHAPREMULTIPLY_ON"), k.premultiply);
    EXPECT_EQ(m.renderQueue, k.queue);
  }
  eng::Material m;
  m.renderQueue = 2000;
  AfterImageEffects::SetMaterialRenderingMode(m, static_cast<RenderingMode>(7));
  EXPECT_EQ(m.renderQueue, 2000);
  EXPECT_FALSE(m.hasProperty("_SrcBlend"));
}

TEST(AfterImageEffectsAlone, SwitchesOffWithoutASkin) {
  eng::Engine engine;
  auto& fx = engine.createObject("Trail").addComponent<AfterImageEffects>();
  fx._OpenAfterImage = true;
  engine.runFrame();
  EXPECT_FALSE(fx._OpenAfterImage);
  EXPECT_TRUE(eng::frameMeshQueue().empty());
}

TEST_F(Character, AfterImagesAreDrawnEveryFrameAndFadeOnRealTime) {
  auto& fx = root->addComponent<AfterImageEffects>();
  fx._OpenAfterImage = true;
  fx._AfterImageColor = {1, 0.8f, 0.2f, 1};
  const auto posed = pose();
  runFrames(6);  // 6/60 s >= the 0.1 s interval: the first copy, drawn in the same frame
  ASSERT_EQ(fx._AfterImageList.size(), 1u);
  ASSERT_EQ(drawn().size(), 1u);
  const eng::QueuedMesh& q = drawn()[0];
  std::vector<Vec3> shown;
  for (const Vec3& p : q.mesh->positions) shown.push_back(q.matrix.transformPoint(p));
  expectSamePlaces(shown, posed);
  const eng::Material& m = *fx._AfterImageList[0]._Material;
  EXPECT_EQ(m.renderQueue, 3000);
  EXPECT_EQ(m.getInt("_SrcBlend"), 5);
  EXPECT_TRUE(m.texture.empty()) << "the main texture is removed";
  EXPECT_FLOAT_EQ(m.color().g, 0.8f);

  // Game time stopped: no new copies, but the old ones fade out and go.
  engine.time().timeScale = 0;
  float alpha = m.color().a;
  runFrames(1);
  EXPECT_LT(fx._AfterImageList[0]._Material->color().a, alpha);
  runFrames(60);
  EXPECT_TRUE(fx._AfterImageList.empty());
  EXPECT_TRUE(drawn().empty());

  // Running again: about survival / interval copies alive at a time.
  engine.time().timeScale = 1;
  runFrames(120);
  EXPECT_GE(fx._AfterImageList.size(), 9u);
  EXPECT_LE(fx._AfterImageList.size(), 11u);
  EXPECT_EQ(drawn().size(), fx._AfterImageList.size());
  EXPECT_TRUE(eng::frameMeshQueue().empty()) << "dropped once the frame is drawn";
}

// ---------------------------------------------------------------- CanYing

TEST_F(Character, PlainCopiesStayUntilTheComponentIsDisabled) {
  eng::SceneObject& hat = engine.createObject("Hat", root);
  hat.setLocalPosition({0, 2, 0});
  auto& hatRenderer = hat.addComponent<eng::MeshRenderer>();
  hatRenderer.mesh = eng::findMesh("sphere");
  auto& trail = root->addComponent<tilefall::CanYing>();
  runFrames(7);  // strictly more than the interval
  ASSERT_EQ(trail.objs.size(), 2u);  // one for the skin, one for the hat
  eng::SceneObject* skinCopy = trail.objs[0].get();
  eng::SceneObject* hatCopy = trail.objs[1].get();
  ASSERT_TRUE(skinCopy && hatCopy);
  std::vector<Vec3> shown;
  for (const Vec3& p : skinCopy->getComponent<eng::MeshRenderer>()->mesh->positions)
    shown.push_back(skinCopy->localToWorld().transformPoint(p));
  expectSamePlaces(shown, pose());
  EXPECT_EQ(skinCopy->getComponent<eng::MeshRenderer>()->sharedMaterial(), skin->sharedMaterial());
  EXPECT_EQ(hatCopy->position(), hat.position());
  EXPECT_EQ(hatCopy->getComponent<eng::MeshRenderer>()->mesh, hatRenderer.mesh);
  EXPECT_EQ(hatCopy->getComponent<tilefall::CanYing>(), nullptr);

  runFrames(200);
  EXPECT_GT(trail.objs.size(), 30u);  // nothing removes them while enabled
  std::vector<eng::Ref<eng::SceneObject>> copies = trail.objs;
  trail.setEnabled(false);
  EXPECT_TRUE(trail.objs.empty());
  runFrames(1);
  for (const auto& c : copies) EXPECT_FALSE(c.valid());
}

// ---------------------------------------------------------------- FPS

TEST(FrameRateOverlay, FontSizeIsTwoPercentOfTheHeight) {
  EXPECT_EQ(tilefall::FPS::FontSize(1920), 38);
  EXPECT_EQ(tilefall::FPS::FontSize(1080), 21);
  EXPECT_EQ(tilefall::FPS::FontSize(960), 19);
}

TEST(FrameRateOverlay, LabelConvergesToTheRealRateFromTooHigh) {
  eng::EngineConfig config;
  config.screenWidth = 1080;
  config.screenHeight = 1920;
  eng::Engine engine(config);
  tilefall::AddFrameRateOverlay(engine);
  auto label = [&] {
    const auto& labels = eng::UiSystem::of(engine).overlay().labels();
    EXPECT_EQ(labels.size(), 1u);
    return labels.empty() ? std::string() : std::string(eng::UiSystem::of(engine).overlay().text(labels[0]));
  };
  engine.runFrame();
  // 10 % of the way from 0 to 1/60 s: a tenth of the frame time, ten times the rate.
  EXPECT_EQ(label(), "1.7 ms (600 fps)");
  const auto& l = eng::UiSystem::of(engine).overlay().labels()[0];
  EXPECT_EQ(l.rect, (eng::Rect{0, 0, 1080, 38}));
  EXPECT_EQ(l.style.fontSize, 38);
  EXPECT_EQ(l.style.color, eng::Color::black());
  EXPECT_EQ(l.style.alignment, eng::TextAlign::UpperLeft);
  engine.runFrames(20);
  EXPECT_NE(label(), "16.7 ms (60 fps)");
  // Real time, so a stopped game does not stop it.
  engine.time().timeScale = 0;
  engine.runFrames(200);
  EXPECT_EQ(label(), "16.7 ms (60 fps)");
}

}  // namespace
