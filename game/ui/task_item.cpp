#include "game/ui/task_item.hpp"

#include <charconv>
#include <string>

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace tilefall {

namespace {

// Shortest form that reads back as the same float: 3 as "3", 2.5 as "2.5".
void AppendNumber(std::string& out, float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

void TaskItem::load(const eng::FieldReader& f) {
  des = f.component<eng::Text>("des");
  slider = f.component<eng::Slider>("slider");
  tick = f.object("tick");
  error = f.object("error");
  progress = f.component<eng::Text>("progress");
}

void TaskItem::SetDes(std::string_view text) {
  if (des) des->setText(text);
}

void TaskItem::UpdateSlider(float current, float maxValue) {
  // A zero target is met by any achieved value; the plain quotient would be NaN and leave the row unticked.
  const float value = maxValue != 0 ? current / maxValue : (current >= maxValue ? 1.0f : 0.0f);
  if (slider) slider->setValue(value);
  std::string text;
  if (value >= 1) {
    SetTick(true);
    AppendNumber(text, maxValue);
  } else {
    SetTick(false);
    AppendNumber(text, current);
  }
  text += '/';
  AppendNumber(text, maxValue);
  if (progress) progress->setText(text);
}

void TaskItem::SetTick(bool isFinish) {
  if (eng::SceneObject* t = tick.get()) t->setActive(isFinish);
  if (eng::SceneObject* e = error.get()) e->setActive(!isFinish);
}

}  // namespace tilefall
