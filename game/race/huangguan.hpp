#pragma once
// The crown: floats 1.5 above the bone of the runner leading the race.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class SceneObject;
}

namespace tilefall {

class Huangguan : public eng::Component {
 public:
  // The bone the crown floats above; none at first.
  eng::Ref<eng::SceneObject> target;

  void SetTarget(eng::SceneObject* target);
  void onLateFrame() override;
};

}  // namespace tilefall
