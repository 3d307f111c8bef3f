#pragma once
// The crown: floats 1.5 above the bone of the runner leading the race, and
// is hidden while it has no runner to follow.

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
  bool IsShown() const { return shown_; }

 private:
  void Show(bool shown);
  bool shown_ = true;  // as the template is made
};

}  // namespace tilefall
