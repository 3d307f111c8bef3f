#pragma once
// The finish line: two grids of balls that hang frozen until the first
// runner arrives. A runner arrives when one of its colliders touches a ball.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class Material;
class MeshRenderer;
class PhysicsBody;
class SceneObject;
struct Template;
}  // namespace eng

namespace tilefall {

class Player;
class TerminuBall;

class Terminus : public eng::Component {
 public:
  // The human runner has arrived.
  bool isVictory = false;
  // Set in the template: the parents of the two ball grids (elements 0 and 1).
  std::vector<eng::Ref<eng::SceneObject>> qiuParent;
  // Every physics body under the finish line, collected before the first frame.
  std::vector<eng::Ref<eng::PhysicsBody>> rigidbodies;
  // Set in the template: the camera's finish viewpoint, the victory effect, the line's mesh.
  eng::Ref<eng::SceneObject> cameraPos;
  eng::Ref<eng::SceneObject> effect;
  eng::Ref<eng::MeshRenderer> mesh;
  // Runners that have arrived, in arrival order.
  std::vector<eng::Ref<Player>> players;
  // The ball template "Prefabs/qiu01".
  std::shared_ptr<const eng::Template> qiu;

  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onStart() override;

  void CreateQiu();
  void CloseRigidbody();
  void OpenRigidbody();
  // An arrival; repeated arrivals of one runner are ignored.
  void Victory(Player& player);
  void SetTerminusMat(const std::shared_ptr<eng::Material>& material);
  void SetColor(const eng::Color& color);
  void SetMat(const std::shared_ptr<eng::Material>& material);
};

class TerminuBall : public eng::Component {
 public:
  eng::Ref<Terminus> terminus;

  void SetTerminu(Terminus* terminus);
  void onCollisionEnter(const eng::Collision& collision) override;
  // The first mesh renderer on the ball or below it.
  void SetColor(const eng::Color& color);
  void SetMat(const std::shared_ptr<eng::Material>& material);
};

}  // namespace tilefall
