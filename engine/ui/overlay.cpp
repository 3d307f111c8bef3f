/*
 * Stores one frame's labels and runs the registered passes that add more. Label text shares one
 * growing buffer, so beginFrame() must clear both lists together.
 */
#include "engine/ui/overlay.hpp"

#include <algorithm>

#include "engine/core/component.hpp"

namespace eng {

void UiOverlay::label(const Rect& rect, std::string_view text, const LabelStyle& style) {
  // An offset, not a view, because later appends may reallocate the buffer. After "abc", the next
  // label begins at 3.
  labels_.push_back({rect, style, text_.size(), text.size()});
  text_.append(text);
}

void UiOverlay::addPass(Component& owner, Pass pass) {
  // Passes added by a running pass wait for the next frame.
  (running_ ? pending_ : passes_).push_back({Ref<Component>(&owner), std::move(pass)});
}

void UiOverlay::removePasses(const Component& owner) {
  for (auto& e : passes_)
    if (e.owner.get() == &owner) e.owner.reset();
  std::erase_if(pending_, [&](const Entry& e) { return e.owner.get() == &owner; });
  // During a run, entries only lose their owner: erasing would shift the indices runPasses() walks
  // and could destroy the function being executed.
  if (!running_) std::erase_if(passes_, [](const Entry& e) { return !e.owner.get(); });
}

void UiOverlay::beginFrame() {
  labels_.clear();
  text_.clear();
}

void UiOverlay::runPasses() {
  bool dead = false;
  running_ = true;
  for (std::size_t i = 0; i < passes_.size(); ++i) {
    Component* c = passes_[i].owner.get();
    if (!c || c->isBeingDestroyed()) {
      dead = true;
      continue;
    }
    if (c->isActiveAndEnabled()) {
      Pass& p = passes_[i].pass;
      p(*this);
    }
  }
  running_ = false;
  if (dead) std::erase_if(passes_, [](const Entry& e) { return !e.owner.valid(); });
  for (auto& e : pending_) passes_.push_back(std::move(e));
  pending_.clear();
}

}  // namespace eng
