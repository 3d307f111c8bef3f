#pragma once
// Common base of the panels. A panel is shown and closed only through its
// panel group (alpha and raycast blocking): a closed panel is invisible and
// lets touches through, but its scene object stays active and its per-frame
// steps keep running, so panels that must idle while closed keep a flag.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class PanelGroup;
}

namespace tilefall {

class BasePanel : public eng::Component {
 public:
  // The panel group of the panel's own scene object, taken on creation.
  eng::Ref<eng::PanelGroup> group;

  void onCreate() override;
  // Alpha 0, raycasts off.
  virtual void Close();
  // Alpha 1, raycasts on.
  virtual void Show();
  // Whether the panel group currently shows the panel.
  bool IsShown() const;
};

}  // namespace tilefall
