/*
 * Builds two grids of balls, holds them still and turns a runner's touch into an arrival. The
 * balls are made in onCreate() so that onStart() can collect their physics bodies, link each ball
 * back to this object and freeze them. From then on control comes from the balls:
 * onCollisionEnter() finds the runner and calls Victory(), which frees the bodies and ranks the
 * runner. A human arrival also starts the effect, the battle manager's victory and the camera
 * move.
 */
#include "game/race/terminus.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderers.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/pickup_common.hpp"
#include "game/race/player.hpp"

namespace tilefall {

void Terminus::load(const eng::FieldReader& f) {
  for (eng::SceneObject* o : f.objects("qiuParent")) qiuParent.emplace_back(o);
  cameraPos.reset(f.object("cameraPos"));
  effect.reset(f.object("effect"));
  mesh.reset(f.component<eng::MeshRenderer>("mesh"));
}

void Terminus::onCreate() {
  qiu = eng::loadTemplate("Prefabs/qiu01");
  CreateQiu();
}

void Terminus::CreateQiu() {
  if (!qiu) return;
  // Two grids of 9 x 9 balls, 0.5 apart, hanging at local height 2.25.
  const std::size_t grids = std::min<std::size_t>(qiuParent.size(), 2);
  for (std::size_t g = 0; g < grids; ++g) {
    eng::SceneObject* parent = qiuParent[g].get();
    if (!parent) continue;
    for (int a = 0; a < 9; ++a)
      for (int j = 0; j < 9; ++j) {
        eng::SceneObject* ball = engine().instantiate(qiu.get(), parent);
        // One failed ball ends the whole build, the second grid included.
        if (!ball) return;
        // Centred on the parent: a = 0 to 8 gives x from -2 to 2, and j = 0 to 8 gives z from 2
        // down to -2.
        ball->setLocalPosition({a * 0.5f - 2, 2.25f, -0.5f * j + 2});
        ball->setLocalScale({0.5f, 0.5f, 0.5f});
      }
  }
}

void Terminus::onStart() {
  std::vector<eng::PhysicsBody*> bodies;
  sceneObject().getComponentsInChildren(bodies);
  rigidbodies.assign(bodies.begin(), bodies.end());
  // Only a ball on the same object as its body gets the link; without it onCollisionEnter() drops
  // the contact.
  for (eng::PhysicsBody* b : bodies)
    if (auto* ball = b->sceneObject().getComponent<TerminuBall>()) ball->terminus.reset(this);
  CloseRigidbody();
}

void Terminus::CloseRigidbody() {
  for (const auto& r : rigidbodies)
    if (eng::PhysicsBody* b = r.get()) b->setKinematic(true);
}

void Terminus::OpenRigidbody() {
  for (const auto& r : rigidbodies)
    if (eng::PhysicsBody* b = r.get()) b->setKinematic(false);
}

void Terminus::Victory(Player& player) {
  // One runner can touch several balls, and each touch lands here; without this check it would be
  // ranked again.
  for (const auto& p : players)
    if (p.get() == &player) return;
  OpenRigidbody();
  player.GameOver();
  BattleManager& bm = BattleManager::Instance();
  bm.AddRanking(&player);
  players.emplace_back(&player);
  // AI runners stop here, ranked but with no effect or camera move; isVictory keeps a later human
  // arrival from repeating the steps below.
  if (player.isAI || isVictory) return;
  // Sent ahead of bm.Victory(), so the manner is reported before the victory is handled.
  bm.SendTaskInfo(TaskType::PassLevelManner,
                  static_cast<float>(player.isExitCube ? PassLevelType::Flight : PassLevelType::Move));
  if (eng::SceneObject* fx = effect.get()) fx->setActive(true);
  bm.Victory();
  // The camera glides from where it is into the finish viewpoint.
  if (eng::Camera* camera = eng::Camera::main(); camera && cameraPos) {
    eng::SceneObject& cam = camera->sceneObject();
    cam.setParent(cameraPos.get(), true);
    auto& tweens = engine().tweens();
    tweens.localMove(cam, {0, 0, 0}, 1);
    // Read after setParent(), so it is relative to the viewpoint; turning it to the identity lines
    // the camera up with cameraPos. The lambda copies it because this local is gone once the
    // function returns.
    const eng::Quat from = cam.localRotation();
    tweens.value(&cam, 0, 1, 1, [&cam, from](float t) { cam.setLocalRotation(eng::slerp(from, eng::Quat{}, t)); });
  }
  isVictory = true;
}

void Terminus::SetTerminusMat(const std::shared_ptr<eng::Material>& material) {
  if (eng::MeshRenderer* m = mesh.get()) m->setSharedMaterial(material);
}

void Terminus::SetColor(const eng::Color& color) {
  std::vector<TerminuBall*> balls;
  sceneObject().getComponentsInChildren(balls);
  for (TerminuBall* b : balls) b->SetColor(color);
}

void Terminus::SetMat(const std::shared_ptr<eng::Material>& material) {
  std::vector<TerminuBall*> balls;
  sceneObject().getComponentsInChildren(balls);
  for (TerminuBall* b : balls) b->SetMat(material);
}

void TerminuBall::SetTerminu(Terminus* value) { terminus.reset(value); }

void TerminuBall::onCollisionEnter(const eng::Collision& collision) {
  if (!collision.sceneObject) return;
  Player* runner = pickup::AnyRunner(*collision.sceneObject);
  if (!runner) return;
  if (Terminus* t = terminus.get()) t->Victory(*runner);
}

void TerminuBall::SetColor(const eng::Color& color) {
  if (auto* r = sceneObject().getComponentInChildren<eng::MeshRenderer>()) r->material().setColor(color);
}

void TerminuBall::SetMat(const std::shared_ptr<eng::Material>& material) {
  if (auto* r = sceneObject().getComponentInChildren<eng::MeshRenderer>()) r->setSharedMaterial(material);
}

}  // namespace tilefall
