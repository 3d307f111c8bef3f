// The runner's life cycle, ground probe, velocity, fall check, ragdoll
// freeze and release, bumps received, gold coins and the spring jump.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/renderers.hpp"
#include "game/core/object_pool.hpp"
#include "game/core/timer_system.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/hips.hpp"
#include "game/race/level.hpp"
#include "game/race/nlerp.hpp"
#include "game/race/player.hpp"
#include "game/race/terminus.hpp"

namespace tilefall {

namespace {

constexpr float kProbeLength = 5;
constexpr float kAirborneAfter = 0.25f;  // seconds without ground before airborne mode
constexpr float kFlightAfter = 1.0f;     // seconds without ground that count as a flight
constexpr float kNearTarget = 6;         // above the target and this close: not counted as off the track
constexpr float kShedDistance = 10;
constexpr float kFallBelowFinish = 7;
constexpr float kJumpSpeed = 50;
constexpr float kJumpTime = 0.5f;
constexpr float kGoldInterval = 0.1f;
// On the track the hips turn, upright, this fraction of the way per frame
// toward where the runner goes: about a third of a second to turn round.
constexpr float kFaceTurn = 0.15f;
constexpr float kFaceMinSpeed = 1;     // slower than this the heading is noise
constexpr std::size_t kMaxBones = 8;   // direct children of the hips kept in place while it turns
constexpr float kPushKeep = 0.9772f;  // per frame: a bump's push halves in half a second
constexpr float kPushGone = 0.05f;    // units per second below which the push is dropped

// How many tiles ahead the runner steers by, from its speed.
int LookAhead(float speed) {
  if (speed >= 40) return 4;
  if (speed >= 34) return 3;
  if (speed >= 23) return 2;
  if (speed >= 14) return 1;
  return 0;
}

}  // namespace

void Player::load(const eng::FieldReader& f) {
  hips.reset(f.object("hips"));
  colorMesh.reset(f.component<eng::SkinnedMesh>("colorMesh"));
  f.read("speed", speed);
}

eng::Vec3 Player::Position() const {
  const eng::SceneObject* h = hips.get();
  return h ? h->position() : sceneObject().position();
}

void Player::onStart() {
  std::vector<eng::PhysicsBody*> found;
  sceneObject().getComponentsInChildren(found);
  rigidbodys.assign(found.begin(), found.end());
  CloseRigidbodys();
  eng::SceneObject* h = hips.get();
  rigidbody.reset(h ? h->getComponent<eng::PhysicsBody>() : nullptr);
}

void Player::onPhysicsStep() {
  if (!isPendZuang) isPendZuang = true;
  if (isPushArmed) {
    isPushArmed = false;
    isMeasuringPush = true;
  }
}

void Player::onFrame() {
  if (isOver) return;
  RayUpdate();
  InputUpdate();
  MoveUpdate();
  LoseUpdate();
  SpeedUpUpdate();
}

bool Player::onNamedCall(std::string_view method) {
  struct Entry {
    std::string_view name;
    void (Player::*call)();
  };
  static constexpr Entry kCalls[] = {
      {"StartLevel", &Player::StartLevel},
      {"GameOver", &Player::GameOver},
      {"StartMove", &Player::StartMove},
      {"StopMove", &Player::StopMove},
      {"CloseRigidbodys", &Player::CloseRigidbodys},
      {"OpenRigidbodys", &Player::OpenRigidbodys},
      {"OpenRigidbodysUseGravity", &Player::OpenRigidbodysUseGravity},
      {"CreateGold", &Player::CreateGold},
      {"Spring", &Player::Spring},
      {"Recycle", &Player::Recycle},
      {"RotatingUpdate", &Player::RotatingUpdate},
      {"AITeleport", &Player::AITeleport},
      {"CleanClickSpeedUp", &Player::CleanClickSpeedUp},
      {"CloseSpeedUpEffect", &Player::CloseSpeedUpEffect},
  };
  for (const Entry& e : kCalls)
    if (e.name == method) {
      (this->*e.call)();
      return true;
    }
  return false;
}

void Player::StartLevel() {
  isOver = false;
  isMove = true;
  isInput = true;
  OpenRigidbodys();
  cameraPos.reset(sceneObject().getComponentInChildren<FollowTranget>());
}

void Player::GameOver() {
  isOver = true;
  isMove = false;
  isInput = false;
  if (!isAI) {
    std::vector<Hips*> bumps;
    for (const auto& b : rigidbodys)
      if (eng::PhysicsBody* body = b.get()) {
        bumps.clear();
        body->sceneObject().getComponents(bumps);
        for (Hips* h : bumps) h->setEnabled(false);
      }
  }
  CloseSpeedUpEffect();
}

int Player::Progress() const {
  const Level* lv = BattleManager::Instance().level.get();
  return lv ? lv->Progress(id) : id;
}

void Player::SetTarget(eng::SceneObject* target) {
  targetDir.reset(target);
  if (target) lookDir_forward = target->forward();
}

void Player::SetSpeed(float value) {
  speed = value;
  oldSpeed = value;
}

void Player::SetMeshColor(eng::Color color) {
  if (eng::SkinnedMesh* m = colorMesh.get()) m->material().setColor(color);
}

void Player::CloseRigidbodys() {
  for (const auto& b : rigidbodys)
    if (eng::PhysicsBody* body = b.get()) body->setKinematic(true);
}

void Player::OpenRigidbodys() {
  for (const auto& b : rigidbodys)
    if (eng::PhysicsBody* body = b.get()) body->setKinematic(false);
  if (isAI) return;
  for (const auto& b : rigidbodys)
    if (eng::PhysicsBody* body = b.get()) body->sceneObject().addComponent<Hips>();
}

void Player::OpenRigidbodysUseGravity() {
  for (const auto& b : rigidbodys)
    if (eng::PhysicsBody* body = b.get()) body->setUseGravity(true);
}

void Player::AddPower(float power, eng::Vec3 powerDir) {
  if (eng::PhysicsBody* body = rigidbody.get()) {
    body->addExplosionForce(power * 10, powerDir, 2);
    isPushArmed = true;
  }
  isPendZuang = false;
}

void Player::AddGold(int count) {
  // A count of 0 would repeat the task for ever.
  if (count < 1) return;
  eng::Ref<Player> self(this);
  TimerSystem::Instance().AddTimeTask(
      [self] {
        if (Player* p = self.get()) p->CreateGold();
      },
      kGoldInterval, count, false, PETimeMeasure::Second);
}

void Player::CreateGold() {
  eng::SceneObject* coin = engine().instantiate("Prefabs/jinbi");
  if (!coin) return;
  coin->setPosition(Position());
  const eng::SceneObject* h = hips.get();
  coin->setParent(h ? h->parent() : &sceneObject(), true);
}

void Player::Spring() {
  isJump = true;
  isExitCube = true;
  eng::Ref<Player> self(this);
  TimerSystem::Instance().AddTimeTask(
      [self] {
        if (Player* p = self.get()) p->isJump = false;
      },
      kJumpTime, 1, false, PETimeMeasure::Second);
}

void Player::Recycle() {
  if (eng::SceneObject* fx = speedUpEffect.get()) {
    fx->setParent(sceneObject().parent(), true);
    ObjectPool::Instance().Unspawn(*fx);
  }
  engine().destroy(sceneObject());
}

void Player::RotatingUpdate() {
  const eng::SceneObject* t = targetDir.get();
  if (!t) return;
  eng::SceneObject& self = sceneObject();
  self.setRotation(Nlerp(self.rotation(), t->localRotation(), 0.2f));
}

void Player::RayUpdate() {
  if (!isMove) return;
  const eng::Vec3 pos = Position();
  BattleManager& bm = BattleManager::Instance();

  // Only tiles count as ground; pickups and pads are triggers and are skipped.
  static const std::uint32_t cubeMask = eng::layers::mask("Cube");  // layer numbers are fixed for the process
  eng::RaycastHit ray;
  if (eng::raycast(pos, {0, -1, 0}, kProbeLength, ray, cubeMask, eng::TriggerHits::Ignore)) {
    const eng::SceneObject* hit = ray.sceneObject;
    if (isExitCube) {
      isExitCube = false;
      isFlight = false;
      const eng::Vec2 p = engine().input().pointerPosition();
      oldMousePos = {p.x, p.y, 0};
    }
    if (const Cube* tile = hit ? hit->getComponent<Cube>() : nullptr) {
      id = tile->id;
      if (const Level* lv = bm.level.get()) {
        if (Cube* ahead = lv->GetCube(id + LookAhead(speed), true))
          SetTarget(&ahead->sceneObject());
        else if (Cube* own = lv->GetCube(id, false))
          SetTarget(&own->sceneObject());
      }
    }
    isExitTime = 0;
    return;
  }

  // Bouncing over the tile it steers by does not count as leaving the track.
  if (const eng::SceneObject* t = targetDir.get()) {
    const eng::Vec3 tp = t->position();
    if (!(pos.y < tp.y || eng::distance(pos, tp) > kNearTarget)) return;
  }
  isExitTime += engine().time().deltaTime;
  if (isExitTime > kFlightAfter && !isFlight) {
    bm.SendTaskInfo(TaskType::FlightNumber, 1);
    isFlight = true;
  }
  if (isExitCube) return;
  if (isAI) {
    const Player* human = bm.player.get();
    if (human && !human->isOver && eng::distance(pos, human->Position()) <= kShedDistance)
      bm.PlaySoundEffect(SoundType::Shed);
  }
  if (isExitTime > kAirborneAfter) isExitCube = true;
}

void Player::MoveUpdate() {
  if (!isMove) return;
  eng::PhysicsBody* body = rigidbody.get();
  const float dt = engine().time().deltaTime;
  if (body) TakePush(*body);

  if (!body) {
    // A runner template without a body on hips: nothing to drive.
  } else if (isExitCube) {
    lookDir_forward = eng::Quat::axisAngle(eng::Vec3::up(), leftSpeed * dt) * lookDir_forward;
    const float vy = isJump ? kJumpSpeed : std::clamp(body->velocity().y + upSpeed * 0.1f, -80.0f, -20.0f);
    Drive(*body, {lookDir_forward.x * speed, vy, lookDir_forward.z * speed});
    if (FollowTranget* rig = cameraPos.get()) {
      // About the world's up axis, as the heading turns: about the tilted
      // root's own up axis the turn would tip the camera sideways.
      eng::SceneObject& r = rig->sceneObject();
      r.setRotation(eng::Quat::axisAngle(eng::Vec3::up(), leftSpeed * dt) * r.rotation());
      rig->SetPosZ(upSpeed * -2.3f / 100 - 1.5f);
    }
  } else if (const eng::SceneObject* t = targetDir.get()) {
    const eng::Vec3 v = body->velocity();
    float vy;
    if (v.y > -15) {
      vy = -15;  // a constant push onto the track
    } else if (v.y >= -20) {
      vy = v.y;
    } else {
      vy = -20;
      if (v.y < -50)
        for (const auto& b : rigidbodys)
          if (eng::PhysicsBody* bone = b.get()) {
            const eng::Vec3 bv = bone->velocity();
            if (bv.y < -20) bone->setVelocity({bv.x, -20, bv.z});
          }
    }
    if (isJump) vy = kJumpSpeed;
    const eng::Vec3 f = t->forward();
    const eng::Vec3 r = t->right();
    const eng::Vec3 v2{f.x * speed + r.x * leftSpeed, vy, f.z * speed + r.z * leftSpeed};
    Drive(*body, v2);
    FaceUpdate(v2);
  }

  if (isAI) leftSpeed = 0;  // AI runners never steer sideways
}

void Player::TakePush(const eng::PhysicsBody& body) {
  if (isMeasuringPush) {
    // The physics step since the last velocity step added the push to what that step set.
    const eng::Vec3 v = body.velocity();
    pushVelocity = {v.x - drivenVelocity.x, 0, v.z - drivenVelocity.z};
    isMeasuringPush = false;
    return;
  }
  pushVelocity = pushVelocity * kPushKeep;
  if (pushVelocity.length() < kPushGone) pushVelocity = {};
}

void Player::Drive(eng::PhysicsBody& body, eng::Vec3 velocity) {
  drivenVelocity = velocity;
  body.setVelocity(velocity + pushVelocity);
}

void Player::FaceUpdate(eng::Vec3 velocity) {
  eng::SceneObject* h = hips.get();
  const eng::Vec3 flat{velocity.x, 0, velocity.z};
  if (!h || flat.length() < kFaceMinSpeed) return;
  // The hips body cannot turn by itself (its rotation is frozen); it is
  // turned here, and the loose bones follow through their joints. In the
  // air nothing turns it: the ragdoll tumbles as it flies.
  // The loose bones (children of the hips) keep their place: the joints
  // swing them round after the hips, as a body turns.
  eng::Vec3 at[kMaxBones];
  eng::Quat turned[kMaxBones];
  const std::size_t n = std::min(h->childCount(), kMaxBones);
  for (std::size_t i = 0; i < n; ++i) {
    at[i] = h->child(i).position();
    turned[i] = h->child(i).rotation();
  }
  h->setRotation(Nlerp(h->rotation(), eng::Quat::lookRotation(flat.normalized()), kFaceTurn));
  for (std::size_t i = 0; i < n; ++i) h->child(i).setPositionAndRotation(at[i], turned[i]);
}

void Player::LoseUpdate() {
  if (isAI) return;
  const Level* lv = BattleManager::Instance().level.get();
  const Terminus* finish = lv ? lv->terminus.get() : nullptr;
  if (!finish) return;
  if (Position().y < finish->sceneObject().position().y - kFallBelowFinish) {
    BattleManager::Instance().Failure();
    isOver = true;
    isMove = false;
    isInput = false;
  }
}

}  // namespace tilefall
