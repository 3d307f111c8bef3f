#pragma once
// ADAPTER until the UI toolkit has a layout group: stacks the active children
// of an element from the top down in sibling order and sizes the element to
// hold them, so reordering siblings reorders what is shown (the HUD's rank
// list moves its rows by sibling index). Children keep their own size; each
// is hung from the top centre. Re-stacks only when the order, the set of
// active children or the spacing changed.

#include <array>
#include <cstddef>

#include "engine/core/component.hpp"

namespace eng {
class SceneObject;
}

namespace tilefall {

class VerticalStack : public eng::Component {
 public:
  float spacing = 8;
  float paddingTop = 0;
  float paddingBottom = 0;

  // Fields: "spacing", "paddingTop", "paddingBottom".
  void load(const eng::FieldReader& f) override;
  void onStart() override { Restack(); }
  void onLateFrame() override;

  // Places the children now.
  void Restack();

 private:
  bool Changed() const;
  static constexpr std::size_t kMaxTracked = 32;
  std::array<const eng::SceneObject*, kMaxTracked> order_{};
  std::size_t count_ = 0;
  bool overflow_ = false;
  bool placed_ = false;
};

}  // namespace tilefall
