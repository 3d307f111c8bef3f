#include "game/boot/save_watch.hpp"

#include <algorithm>

#include "engine/ui/overlay.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/data/static_data.hpp"

namespace tilefall {

SaveWatch::~SaveWatch() { StaticData::Instance().FlushSaves(); }

SaveWatch& SaveWatch::Ensure(eng::Engine& engine) {
  if (SaveWatch* w = engine.system<SaveWatch>()) return *w;
  return engine.addSystem<SaveWatch>(engine);
}

bool SaveWatch::noticeShown() const { return engine_.time().realtimeSinceStartup < noticeUntil_; }

void SaveWatch::afterLateFrame() {
  StaticData& data = StaticData::Instance();
  data.PollSaves();
  const double now = engine_.time().realtimeSinceStartup;
  // Once per fault: a save that fails again says nothing new; one that fails
  // after a success is a new fault.
  if (data.SaveFaults() > faultsTold_) {
    faultsTold_ = data.SaveFaults();
    noticeUntil_ = now + kNoticeSeconds;
  }
  if (now >= noticeUntil_) return;
  eng::UiSystem* ui = engine_.system<eng::UiSystem>();
  if (!ui) return;
  const float w = static_cast<float>(engine_.screenWidth()), h = static_cast<float>(engine_.screenHeight());
  const float size = h * 0.025f;
  eng::LabelStyle style;
  style.fontSize = static_cast<int>(size);
  style.alignment = eng::TextAlign::LowerCenter;
  // A light copy just under it keeps the dark text readable on dark panels too.
  const float shift = std::max(1.0f, size * 0.08f);
  style.color = eng::Color{1, 1, 1, 0.85f};
  ui->overlay().label({shift, h - size * 1.7f + shift, w, size * 1.5f}, kNotice, style);
  style.color = eng::Color{0.6f, 0.08f, 0.08f, 1};
  ui->overlay().label({0, h - size * 1.7f, w, size * 1.5f}, kNotice, style);
}

void SaveWatch::leavingForeground() { StaticData::Instance().FlushSaves(); }

}  // namespace tilefall
