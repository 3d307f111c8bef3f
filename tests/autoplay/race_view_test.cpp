// Whole races as the player sees them: on every frame from the start of the
// chase to the finish, the camera looks down at the player's runner from
// behind and above, and after a win it glides to a view of the finish line.
#include <sstream>

#include "support/autoplay_fixture.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/terminus.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {
namespace {

// The runner must stay in the middle of the picture, where a thumb does not cover it.
constexpr float kMiddleLow = 0.15f, kMiddleHigh = 0.85f;
// Without track under it, the camera must still be this much higher than the hips.
constexpr float kAboveHips = 2.0f;

struct Watched {
  int races = 0, wins = 0;
  int chaseFrames = 0;  // frames checked while the camera chased the runner
  int badFrames = 0;
  int glideFrames = 0, badGlideFrames = 0;
  std::string firstBad;  // what the first bad frame showed
};

class RaceView : public AutoplayTest {
 protected:
  // Plays `races` races at `level` and checks the view on every frame.
  Watched watch(int level, std::uint64_t seed, int races) {
    start(level, seed);
    Autoplay::Options options;
    options.races = races;
    Autoplay driver(*engine, options);
    Watched w;
    driver.onRace = [&](const RaceRecord& r) {
      ++w.races;
      w.wins += r.win;
    };
    BattleManager& bm = BattleManager::Instance();
    int glideLeft = 0;
    bool glided = false;
    bool playing = true;
    for (int guard = 0; guard < 60 * 60 * 10 && (playing || glideLeft > 0); ++guard) {
      playing = playing && driver.step();
      engine->runFrame();
      const eng::Camera* cam = eng::Camera::main();
      const FollowTranget* rig = bm.mainCamera.get();
      const Player* p = bm.player.get();
      if (!cam || !rig || !p) continue;
      const OverPanel* over = UIManager::Instance().overPanel.get();
      const bool won = over && over->IsShown() && over->isWin;
      // The first victory: from the end of its one-second glide until the
      // result's continue, the camera looks down at the finish line.
      if (won && !glided) {
        glided = true;
        glideLeft = 80;
      }
      if (glideLeft > 0 && !(over && over->IsShown())) glideLeft = 0;
      if (glideLeft > 0) {
        --glideLeft;
        if (glideLeft >= 20) continue;
        ++w.glideFrames;
        const Level* lv = bm.level.get();
        const Terminus* finish = lv ? lv->terminus.get() : nullptr;
        if (!finish) continue;
        const eng::Vec3 at = finish->sceneObject().position();
        const eng::Vec3 v = cam->worldToViewportPoint(at);
        if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || cam->sceneObject().position().y <= at.y)
          ++w.badGlideFrames;
        continue;
      }
      if (!rig->isFollow || rig->player.get() != p || p->isOver || (over && over->IsShown())) continue;
      ++w.chaseFrames;
      const std::string fault = check(*cam, *p);
      if (fault.empty()) continue;
      if (w.badFrames++ == 0) {
        std::ostringstream o;
        o << "level " << level << " frame " << engine->time().frameCount << " tile " << p->id << ": " << fault;
        w.firstBad = o.str();
      }
    }
    return w;
  }

  // What is wrong with the view of runner p, or nothing.
  static std::string check(const eng::Camera& cam, const Player& p) {
    const eng::Vec3 hips = p.Position();
    const eng::Vec3 eye = cam.sceneObject().position();
    std::ostringstream o;
    const eng::Vec3 v = cam.worldToViewportPoint(hips);
    if (v.z <= cam.nearClip) {
      o << "the hips are behind the camera (depth " << v.z << ")";
      return o.str();
    }
    if (v.x < kMiddleLow || v.x > kMiddleHigh || v.y < kMiddleLow || v.y > kMiddleHigh) {
      o << "the hips are at (" << v.x << ", " << v.y << ") of the viewport";
      return o.str();
    }
    static const std::uint32_t cubes = eng::layers::mask("Cube");
    eng::RaycastHit hit;
    const bool trackBelow = eng::raycast(eye, {0, -1, 0}, 200, hit, cubes, eng::TriggerHits::Ignore);
    if (!trackBelow && eye.y < hips.y + kAboveHips) {
      o << "the camera is " << eye.y - hips.y << " above the hips with no track under it";
      return o.str();
    }
    return {};
  }
};

struct ViewCase {
  int level;
  std::uint64_t seed;
  int races;
};

class RaceViewOnLevel : public RaceView, public ::testing::WithParamInterface<ViewCase> {};

// Level 1 twice in a row, so the second start (after the victory glide) is watched too.
TEST_P(RaceViewOnLevel, TheCameraFollowsTheRunnerFromAboveAllRace) {
  const ViewCase c = GetParam();
  const Watched w = watch(c.level, c.seed, c.races);
  ASSERT_EQ(w.races, c.races);
  EXPECT_GT(w.chaseFrames, 60 * 15 * c.races) << "too little of the race was watched";
  EXPECT_EQ(w.badFrames, 0) << w.badFrames << " of " << w.chaseFrames << " frames; first: " << w.firstBad;
  if (w.wins > 0) {
    EXPECT_GT(w.glideFrames, 0);
    EXPECT_EQ(w.badGlideFrames, 0) << "the finish line is out of the victory view";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceViewOnLevel,
                         ::testing::Values(ViewCase{1, 1, 2}, ViewCase{15, 2, 1}, ViewCase{30, 3, 1}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace tilefall
