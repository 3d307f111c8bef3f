#pragma once
// Track pieces one at a time, with the race director, camera rig and UI
// root of the main scene around them (no level): real runner templates,
// touched by calling the pieces' trigger and contact steps with one of the
// runner's own colliders, as the physics layer would.

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/template.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/core/object_pool.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/ui/task_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "track_fixture.hpp"

namespace tracktest {

class PiecesTest : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    tilefall::StaticData::Instance().InitInfo();
    info()->First = false;
    eng::SceneObject& game = engine->createObject("Game");
    ASSERT_NE(engine->instantiate("Prefabs/Scene/BattleManager", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/CameraRig", &game), nullptr);
    ASSERT_NE(engine->instantiate("Prefabs/Scene/UIRoot"), nullptr);
    // The tasks count diamonds for the level's rows; any level with a diamond task.
    director().SetTask(2);
    frames(1);
  }

  // A runner from its template, released and moving only when told. The human
  // carries the camera rig, which is what the boosts look for.
  tilefall::Player& Runner(bool isAI, eng::Vec3 at = {}) {
    eng::SceneObject* o = engine->instantiate("Prefabs/Role/Runner_Classic");
    o->setPosition(at);
    auto* p = o->getComponent<tilefall::Player>();
    p->SetAI(isAI);
    p->SetSpeed(isAI ? 17 : 10);
    p->isMove = false;
    if (!isAI) {
      director().player.reset(p);
      engine->findComponent<tilefall::FollowTranget>()->sceneObject().setParent(o, true);
    }
    frames(1);  // its before-first-frame step collects the bodies
    p->StartLevel();
    p->isMove = false;
    return *p;
  }
  static eng::Collider& BodyCollider(tilefall::Player& p) { return *p.hips->getComponent<eng::Collider>(); }

  eng::SceneObject& Piece(const std::string& path, eng::Vec3 at = {}) {
    eng::SceneObject* o = engine->instantiate(path);
    o->setPosition(at);
    frames(1);
    return *o;
  }

  // A template given inline, for small layouts.
  eng::SceneObject& Inline(const nlohmann::json& root) {
    templ.path = "test";
    templ.root = root;
    return *engine->instantiate(&templ);
  }

  tilefall::TaskInfo& progress() { return *tilefall::UIManager::Instance().taskPanel->Present(); }
  std::size_t Active(const std::string& pool) {
    auto list = tilefall::ObjectPool::Instance().GetSubPoolActive(pool);
    return list ? list->size() : 0;
  }
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  eng::Template templ;
};

}  // namespace tracktest
