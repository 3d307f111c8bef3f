#pragma once
// The camera rig: chases the human runner's hips once the race runs, turns
// with the track, and lifts and tilts the camera (its child) while the runner
// is airborne. Every easing is a fixed fraction per frame, as the game runs
// at a fixed 60 frames per second.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace tilefall {

class Player;

class FollowTranget : public eng::Component {
 public:
  // The two recurring camera poses.
  static constexpr eng::Vec3 kTrackDifference{0, 4.34f, -5.49f};
  static constexpr float kTrackAngle = 35.34f;
  static constexpr float kAirHeight = 8.18f;
  static constexpr float kAirAngle = 67.3f;
  // How far the runner may get from the rig across the track, up or down, and
  // behind it before the rig is pulled along, whatever the ease.
  static constexpr float kLeashAcross = 1.2f;
  static constexpr float kLeashUpDown = 1.5f;
  static constexpr float kLeashBehind = 0.5f;

  eng::Ref<eng::SceneObject> target;  // the runner's hips
  bool isFollow = true;
  eng::Vec3 difference{};  // the camera's local position it eases toward
  float angle = 0;         // the camera's pitch it eases toward
  eng::Ref<Player> player;
  float speed = 0;  // fraction of the way to the target per late frame
  float difference_z = -1.5f;

  // Fields: "camera" ({"ref": ...}) names the camera object; by default the
  // first child that carries a camera.
  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onLateFrame() override;

  void SetIsFollow(bool follow);
  void SetTarget(eng::SceneObject* followed, Player* runner);
  void SetSpeed(float value) { speed = value; }
  void SetPosZ(float z) { difference_z = z; }

  // The camera object the rig eases (the main camera while it is the rig's child).
  eng::SceneObject* CameraObject() const;

 private:
  void TrackPose();
  // Moves the rig the fraction `speed` of the way to `to`, on the leash.
  void Chase(eng::SceneObject& rig, eng::Vec3 to);
  eng::Ref<eng::SceneObject> camera_;
};

}  // namespace tilefall
