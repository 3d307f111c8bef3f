// Where the camera rig hangs: under the human runner during a race, at home
// beside the director otherwise.
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/player.hpp"

namespace tilefall {

namespace {

constexpr eng::Vec3 kCameraStart{0, 5.24f, -3.45f};
constexpr eng::Vec3 kCameraStartEuler{45.976f, 0, 0};
// Tile 0 of every level lies near this point.
constexpr eng::Vec3 kRigStart{0.001129493f, 1.253085f, 1.299668f};

// The rig's own camera first: after a victory it hangs under the finish line,
// which may already be waiting for destruction, where a search would skip it.
eng::SceneObject* MainCameraObject(const FollowTranget& rig) { return rig.CameraObject(); }

}  // namespace

void BattleManager::SetCamera() {
  FollowTranget* rig = mainCamera.get();
  if (!rig) return;
  eng::SceneObject& rigObject = rig->sceneObject();
  if (eng::SceneObject* cam = MainCameraObject(*rig)) {
    cam->setParent(&rigObject, true);
    cam->setLocalPosition(kCameraStart);
    cam->setLocalEulerAngles(kCameraStartEuler);
  }
  Player* p = player.get();
  if (p) rigObject.setParent(&p->sceneObject(), true);
  rigObject.setPosition(kRigStart);
  rig->SetIsFollow(false);
  rigObject.setEulerAngles({0, 0, 0});
  rig->SetTarget(p ? p->hips.get() : nullptr, p);
}

void BattleManager::EndCamera() {
  FollowTranget* rig = mainCamera.get();
  if (!rig) return;
  rig->SetIsFollow(false);
  rig->sceneObject().setParent(sceneObject().parent(), true);
  if (eng::SceneObject* cam = MainCameraObject(*rig)) cam->setParent(&rig->sceneObject(), true);
}

void BattleManager::StartCameraFollow() {
  if (FollowTranget* rig = mainCamera.get()) rig->SetIsFollow(true);
}

}  // namespace tilefall
