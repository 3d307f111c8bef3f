#pragma once
// A panel group fades and gates a whole subtree: its alpha multiplies the
// alpha of everything drawn below it, and with blocksRaycasts off nothing
// below it can be hit by a pointer (touches pass through to what lies
// behind). interactable off makes the controls below it ignore input while
// they still catch touches. Nested groups combine (alphas multiply, flags
// AND) unless a group ignores its parents. Plain fields: the UI reads them
// every frame, so setting one needs no notification.

#include "engine/core/math.hpp"
#include "engine/ui/ui_component.hpp"

namespace eng {

class SceneObject;

class PanelGroup final : public UiComponent {
 public:
  UiRole uiRole() const override { return UiRole::Group; }

  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;

  void load(const FieldReader& f) override;
};

// The combined state of the panel groups over an object (its own included).
struct GroupState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  void apply(const PanelGroup& g) {
    if (g.ignoreParentGroups) *this = {};
    alpha *= g.alpha;
    blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
    interactable = interactable && g.interactable;
  }
};
GroupState groupStateOf(const SceneObject& o);

// Clips what is drawn below it to its own rectangle, and hides it from
// pointers outside it (the viewport of a scroll view).
class RectClip final : public UiComponent {
 public:
  UiRole uiRole() const override { return UiRole::Clip; }
};

}  // namespace eng
