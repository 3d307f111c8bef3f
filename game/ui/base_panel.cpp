/*
 * Shows and hides a panel through the group found in onCreate(); without a group, Show() and
 * Close() do nothing and IsShown() is false.
 */
#include "game/ui/base_panel.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/panel_group.hpp"

namespace tilefall {

void BasePanel::onCreate() {
  group = getComponent<eng::PanelGroup>();
  if (!group) eng::log::warning("panel without a panel group: " + sceneObject().name());
}

void BasePanel::Close() {
  if (!group) return;
  group->alpha = 0;
  group->blocksRaycasts = false;
}

void BasePanel::Show() {
  if (!group) return;
  group->alpha = 1;
  group->blocksRaycasts = true;
}

bool BasePanel::IsShown() const { return group && group->alpha > 0; }

}  // namespace tilefall
