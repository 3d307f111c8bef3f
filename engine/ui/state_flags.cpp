/*
 * Holds named booleans in declaration order, found by linear search, and reports real changes
 * through onChanged; load only declares, so it raises nothing.
 */
#include "engine/ui/state_flags.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace eng {

void StateFlags::declare(std::string name, bool initial) {
  // A repeated name keeps its current value, so a load after code has declared a flag does not
  // reset it.
  for (auto& [n, v] : flags_)
    if (n == name) return;
  flags_.emplace_back(std::move(name), initial);
}

bool StateFlags::has(std::string_view name) const {
  for (const auto& [n, v] : flags_)
    if (n == name) return true;
  return false;
}

bool StateFlags::get(std::string_view name) const {
  for (const auto& [n, v] : flags_)
    if (n == name) return v;
  return false;
}

void StateFlags::set(std::string_view name, bool value) {
  for (auto& [n, v] : flags_) {
    if (n != name) continue;
    if (v == value) return;
    // Stored before the emit, so handlers calling get see the new value. The name passed is a view
    // into flags_: copy it to keep it.
    v = value;
    onChanged.emit(std::string_view(n), value);
    return;
  }
  log::warning("no flag " + std::string(name) + " on " + sceneObject().name());
}

void StateFlags::load(const FieldReader& f) {
  const auto it = f.json().find("flags");
  if (it == f.json().end()) return;
  if (!it->is_object()) {
    log::warning("flags must be an object of booleans on " + sceneObject().name());
    return;
  }
  for (const auto& [name, value] : it->items()) {
    if (value.is_boolean()) declare(name, value.get<bool>());
    else log::warning("flag " + name + " must be a boolean on " + sceneObject().name());
  }
}

}  // namespace eng
