#include "game/race/follow_tranget.hpp"

#include "engine/core/fields.hpp"
#include "engine/render/camera.hpp"
#include "game/race/nlerp.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void FollowTranget::load(const eng::FieldReader& f) {
  camera_.reset(f.object("camera"));
  f.read("isFollow", isFollow);
}

void FollowTranget::onCreate() {
  if (camera_) return;
  eng::SceneObject& self = sceneObject();
  for (std::size_t i = 0; i < self.childCount(); ++i)
    if (self.child(i).getComponent<eng::Camera>()) {
      camera_.reset(&self.child(i));
      break;
    }
}

eng::SceneObject* FollowTranget::CameraObject() const {
  if (eng::SceneObject* c = camera_.get()) return c;
  eng::Camera* main = eng::Camera::main();
  return main ? &main->sceneObject() : nullptr;
}

void FollowTranget::TrackPose() {
  difference = kTrackDifference;
  angle = kTrackAngle;
}

void FollowTranget::SetIsFollow(bool follow) {
  speed = 0;
  isFollow = follow;
  TrackPose();
}

void FollowTranget::SetTarget(eng::SceneObject* followed, Player* runner) {
  target.reset(followed);
  player.reset(runner);
}

void FollowTranget::onLateFrame() {
  Player* p = player.get();
  if (!isFollow || !p) return;
  eng::SceneObject& rig = sceneObject();
  eng::SceneObject* t = target.get();

  if (p->isExitCube) {
    speed += (1 - speed) * 0.1f;
    if (t) rig.setPosition(eng::lerp(rig.position(), t->position(), eng::clamp01(speed)));
    angle = kAirAngle;
    difference = {0, kAirHeight, difference_z};
  } else {
    if (eng::SceneObject* heading = p->targetDir.get()) {
      const eng::Vec3 own = rig.localEulerAngles();
      const eng::Quat aim = eng::Quat::euler(own.x, heading->localEulerAngles().y, own.z);
      rig.setRotation(Nlerp(rig.rotation(), aim, 0.1f));
    }
    speed += (0.2f - speed) * 0.1f;
    if (t) rig.setPosition(eng::lerp(rig.position(), t->position(), eng::clamp01(speed)));
    TrackPose();
  }

  // The camera eases inside the rig, a fixed fraction per frame.
  if (eng::SceneObject* cam = CameraObject(); cam && cam->parent() == &rig) {
    cam->setLocalPosition(eng::lerp(cam->localPosition(), difference, 0.05f));
    const eng::Vec3 e = cam->localEulerAngles();
    cam->setLocalEulerAngles({eng::lerp(e.x, angle, 0.05f), eng::lerp(e.y, 0.0f, 0.05f), eng::lerp(e.z, 0.0f, 0.05f)});
  }
}

}  // namespace tilefall
