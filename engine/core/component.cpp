/*
 * Switches components on and off and keeps their delayed calls and routines in lists owned by the
 * engine. Cancelling only empties the entry's Ref. The engine's own passes erase such entries
 * later, so a component can cancel from inside a running call without disturbing the walk.
 */
#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"

namespace eng {

Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->noteStructureChange();
  // Before creation or under an inactive object only enabled_ changes. Otherwise live_ pairs the
  // hooks, so neither runs twice in a row.
  if (!owner_ || !owner_->activeInHierarchy() || !created_) return;
  if (on && !live_) {
    live_ = true;
    onEnable();
    engine().queueStart(*this);
  } else if (!on && live_) {
    live_ = false;
    onDisable();
  }
}

void Component::invoke(std::string method, float delaySeconds) {
  Engine& e = engine();
  // Due on game time: at time 10, a delay of 0.5 gives 10.5.
  e.invocations_.push_back({Ref<Component>(this), std::move(method), e.time_.time + delaySeconds});
}

void Component::cancelInvoke(std::string_view method) {
  for (auto& inv : engine().invocations_)
    if (inv.target.get() == this && inv.method == method) inv.target.reset();
}

void Component::cancelInvokes() {
  for (auto& inv : engine().invocations_)
    if (inv.target.get() == this) inv.target.reset();
}

bool Component::isInvoking(std::string_view method) const {
  for (const auto& inv : engine().invocations_)
    if (inv.target.get() == this && inv.method == method) return true;
  return false;
}

RoutineId Component::startRoutine(std::function<bool()> step) {
  Engine& e = engine();
  const RoutineId id = e.nextRoutine_++;
  e.routines_.push_back({Ref<Component>(this), id, std::move(step)});
  return id;
}

void Component::stopRoutine(RoutineId id) {
  for (auto& r : engine().routines_)
    if (r.id == id) r.owner.reset();
}

void Component::stopRoutines() {
  for (auto& r : engine().routines_)
    if (r.owner.get() == this) r.owner.reset();
}

}  // namespace eng
