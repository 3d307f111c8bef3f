#include "engine/ui/panel_group.hpp"

#include "engine/core/fields.hpp"
#include "engine/core/scene_object.hpp"

namespace eng {

void PanelGroup::load(const FieldReader& f) {
  f.read("alpha", alpha);
  f.read("blocksRaycasts", blocksRaycasts);
  f.read("interactable", interactable);
  f.read("ignoreParentGroups", ignoreParentGroups);
}

GroupState groupStateOf(const SceneObject& o) {
  // Collect the chain root-first without allocating: walk up to find the
  // nearest group that ignores its parents, then apply downwards.
  const PanelGroup* chain[64];
  int n = 0;
  for (const SceneObject* s = &o; s && n < 64; s = s->parent()) {
    const PanelGroup* g = nullptr;
    for (const auto& c : s->components())
      if (auto* pg = dynamic_cast<const PanelGroup*>(c.get()); pg && pg->isActiveAndEnabled()) g = pg;
    if (g) {
      chain[n++] = g;
      if (g->ignoreParentGroups) break;
    }
  }
  GroupState st;
  while (n > 0) st.apply(*chain[--n]);
  return st;
}

}  // namespace eng
