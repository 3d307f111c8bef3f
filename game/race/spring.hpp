#pragma once
// A spring pad: throws the human runner up and extends its coil.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class SceneObject;
}

namespace tilefall {

class Spring : public eng::Component {
 public:
  // Set in the template: the coil (scaled on y) and the plate on top of it (moved on local y).
  eng::Ref<eng::SceneObject> springGo;
  eng::Ref<eng::SceneObject> panelGo;
  // Fired, waiting for Restore.
  bool isSpring = false;

  void load(const eng::FieldReader& f) override;
  void onTriggerEnter(eng::Collider& other) override;
  bool onNamedCall(std::string_view method) override;
  // Back to the compressed rest pose, armed again.
  void Restore();
};

}  // namespace tilefall
