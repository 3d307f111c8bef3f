#pragma once
// A speed-up pad on the track. (The boost itself is Player::SpeedUp; this
// class shares the name, which does not clash with the method.)

#include <memory>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng

namespace tilefall {

class SpeedUp : public eng::Component {
 public:
  // Fired, waiting for Restore.
  bool isSpeedUp = false;

  void onTriggerEnter(eng::Collider& other) override;
  bool onNamedCall(std::string_view method) override;

  // The first mesh renderer on the pad or below it takes the colour / material.
  void SetColor(const eng::Color& color);
  void SetMat(const std::shared_ptr<eng::Material>& material);
  // Re-arms the pad; its scale becomes (0, 1, 0).
  void Restore();

 private:
  eng::MeshRenderer* FindMesh() const;
};

}  // namespace tilefall
