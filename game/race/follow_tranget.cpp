#include "game/race/follow_tranget.hpp"

#include <algorithm>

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

void FollowTranget::Chase(eng::SceneObject& rig, eng::Vec3 to) {
  const eng::Vec3 eased = eng::lerp(rig.position(), to, eng::clamp01(speed));
  // The ease trails a runner by four frames of its motion: fine along the
  // track (a boost is meant to leave the camera behind for a moment), but a
  // sideways skate at 50 units a second or a spring's rise would leave the
  // picture. Across, up or down, and behind, the rig keeps the runner on a
  // short leash.
  const eng::Vec3 off = to - eased;
  eng::Vec3 side = rig.right();
  side.y = 0;
  side = side.normalized();
  const float across = eng::dot(off, side);
  const float pullAcross = across - std::clamp(across, -kLeashAcross, kLeashAcross);
  const float pullUp = off.y - std::clamp(off.y, -kLeashUpDown, kLeashUpDown);
  // Behind the rig (after a U-turn, a bump, a stop) the runner would slip to the bottom of the picture.
  const eng::Vec3 along = eng::cross(side, eng::Vec3::up());
  const float ahead = eng::dot(off, along);
  const float pullBack = std::min(0.0f, ahead + kLeashBehind);
  rig.setPosition(eased + side * pullAcross + along * pullBack + eng::Vec3{0, pullUp, 0});
}

void FollowTranget::onLateFrame() {
  Player* p = player.get();
  if (!isFollow || !p) return;
  eng::SceneObject& rig = sceneObject();
  eng::SceneObject* t = target.get();

  if (p->isExitCube) {
    speed += (1 - speed) * 0.1f;
    if (t) Chase(rig, t->position());
    angle = kAirAngle;
    difference = {0, kAirHeight, difference_z};
  } else {
    if (eng::SceneObject* heading = p->targetDir.get()) {
      // Read and written in world space: the rig hangs under the runner's
      // root, which stands as pitched as the tile it was created on, so its
      // local angles differ from the world ones it writes. Mixing the two made
      // the pitch creep a tenth of the root's tilt every frame until the
      // camera looked up at the track from below.
      const eng::Vec3 own = rig.eulerAngles();
      const eng::Quat aim = eng::Quat::euler(own.x, heading->eulerAngles().y, own.z);
      rig.setRotation(Nlerp(rig.rotation(), aim, 0.1f));
    }
    speed += (0.2f - speed) * 0.1f;
    if (t) Chase(rig, t->position());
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
