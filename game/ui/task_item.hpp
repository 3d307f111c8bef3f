#pragma once
// One row of the task panel: description, progress bar (0..1), fulfilled
// and not-fulfilled marks, and the "achieved/target" text.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class SceneObject;
class Slider;
class Text;
}  // namespace eng

namespace tilefall {

class TaskItem : public eng::Component {
 public:
  // Set in the template: "des", "slider", "tick", "error" (may be absent), "progress".
  eng::Ref<eng::Text> des;
  eng::Ref<eng::Slider> slider;
  eng::Ref<eng::SceneObject> tick;
  eng::Ref<eng::SceneObject> error;
  eng::Ref<eng::Text> progress;

  void load(const eng::FieldReader& f) override;

  void SetDes(std::string_view text);
  // Bar = current / maxValue; an overshoot shows as full ("max/max") with the tick.
  void UpdateSlider(float current, float maxValue);
  void SetTick(bool isFinish);
};

}  // namespace tilefall
