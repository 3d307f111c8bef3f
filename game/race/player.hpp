#pragma once
// A runner: the component on the root of every ragdoll, human and AI alike.
// The game drives only the velocity of the main body on `hips`; the other
// bones follow through their joints. Everywhere in the race "the runner's
// position" is the world position of `hips`, and its progress is `id`, the
// index of the last tile it stood on.
//
// Per frame, in order: ground probe, input (or the AI decision), velocity,
// fall check (human only), boost timer. The methods are split by concern
// over player_movement.cpp, player_input.cpp, player_ai.cpp, player_boost.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "game/race/ai_type.hpp"

namespace eng {
class PhysicsBody;
class SkinnedMesh;
}  // namespace eng

namespace tilefall {

class FollowTranget;

class Player : public eng::Component {
 public:
  // The camera rig while it hangs under this runner (found by StartLevel); only
  // the human runner ever has one, and the boosts tell the human runner by it.
  eng::Ref<FollowTranget> cameraPos;
  // Set in the runner template: the bone with the main physics body.
  eng::Ref<eng::SceneObject> hips;
  float speed = 8;
  bool isMove = true;
  bool isInput = true;
  int id = 0;
  // The target tile's scene object; its axes steer the runner on the ground.
  eng::Ref<eng::SceneObject> targetDir;
  // Airborne heading: the target's forward when a target is set, turned by steering in the air.
  eng::Vec3 lookDir_forward{};
  bool isExitCube = false;  // airborne mode
  bool isFlight = false;    // this airborne period was counted as a flight
  bool isAI = false;
  AIType aiType = AIType::High;
  std::string roleName;
  // Set in the runner template: the body mesh whose material colour is the runner's colour; may be absent.
  eng::Ref<eng::SkinnedMesh> colorMesh;
  bool isPendZuang = true;  // can be pushed; cleared by AddPower until the next physics step
  bool isOver = false;
  int ranking = 0;  // live rank, 1 for the leader; written by the HUD
  eng::Vec3 oldMousePos{};
  std::vector<eng::Ref<eng::PhysicsBody>> rigidbodys;
  // Boost state.
  float speedUptime = 0;
  float speedUpSumTime = 0;
  float speedUpSpeed = 0;
  bool isSpeedUp = false;
  bool isClickUp = false;
  eng::Ref<eng::SceneObject> speedUpEffect;  // kept after it went back to the pool
  eng::Ref<eng::PhysicsBody> rigidbody;      // the body on hips
  float leftSpeed = 1;  // sideways speed on the ground, turn rate (deg/s) in the air; + is right
  float upSpeed = 1;    // descent control in the air, -25..100
  bool isJump = false;
  float oldSpeed = 0;  // base speed given at creation; the AI returns to it
  float aiRandomTime = 0;
  bool isDown = false;  // a press was seen; never cleared
  float isExitTime = 0;  // seconds without ground under the counting rule
  float mouse_x = 0;
  float mouse_y = 0;
  // A bump's push: the sideways velocity the explosion force gave the main
  // body in its one step. The velocity step adds it to what it sets and lets
  // it fade, so the push shows instead of being overwritten the next frame.
  eng::Vec3 pushVelocity{};
  // Pushed: the force acts in the next physics step, and the velocity step after it reads the push.
  bool isPushArmed = false;
  bool isMeasuringPush = false;
  eng::Vec3 drivenVelocity{};    // the velocity the last velocity step set

  // Engine hooks.
  void load(const eng::FieldReader& f) override;
  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;
  bool onNamedCall(std::string_view method) override;

  // Life of a race.
  void StartLevel();
  void GameOver();
  void StartMove() { isMove = true; }
  void StopMove() { isMove = false; }
  void SetTarget(eng::SceneObject* target);
  void SetSpeed(float value);
  void SetName(std::string name) { roleName = std::move(name); }
  void SetID(int value) { id = value; }
  // How far along the track the runner is, as a main-path tile index: `id`,
  // except on a fork, where it is the main-path tile beside it (Level::Progress).
  int Progress() const;
  void SetAI(bool isAi) { isAI = isAi; }
  void SetAIType(AIType type) { aiType = type; }
  void SetMeshColor(eng::Color color);
  void CloseRigidbodys();
  void OpenRigidbodys();
  void OpenRigidbodysUseGravity();
  void AddPower(float power, eng::Vec3 powerDir);
  void AddGold(int count);
  void CreateGold();
  void Spring();
  void Recycle();
  void RotatingUpdate();

  // The steps of one frame.
  void RayUpdate();
  void InputUpdate();
  void MoveUpdate();
  void LoseUpdate();
  // On the track: turns the hips, upright, toward the horizontal part of `velocity`.
  void FaceUpdate(eng::Vec3 velocity);
  // Reads a new bump's push, or lets the last one fade.
  void TakePush(const eng::PhysicsBody& body);
  // Sets the main body's velocity: `velocity` plus the push.
  void Drive(eng::PhysicsBody& body, eng::Vec3 velocity);

  // AI.
  void AIUpdate();
  void AITeleport();

  // Boosts.
  void SpeedUp(eng::Color color, float time, float speedupSpeed);
  void ClickSpeedUp(eng::Color color, float speedupSpeed);
  void CleanClickSpeedUp();
  void SpeedUpUpdate();
  void ShowSpeedUpEffect(eng::Color color);
  void CloseSpeedUpEffect();

  // The runner's position: the world position of hips (the root's when hips is missing).
  eng::Vec3 Position() const;
};

}  // namespace tilefall
