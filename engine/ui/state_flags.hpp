#pragma once
// Named boolean parameters of an animated model ("IsSelect", "IsShow"), with
// a change hook through which the model's animation (a pose switch, a tween,
// a clip a renderer plays) follows them. Flags are declared by the template
// or by code; setting an undeclared flag is a data error: it is logged and
// ignored, as a misspelt name would otherwise fail silently.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/signal.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_component.hpp"

namespace eng {

class StateFlags final : public UiComponent {
 public:
  // Raised on every real change: name, new value.
  Signal<std::string_view, bool> onChanged;

  void declare(std::string name, bool initial = false);
  bool has(std::string_view name) const;
  // False for an undeclared flag.
  bool get(std::string_view name) const;
  void set(std::string_view name, bool value);
  const std::vector<std::pair<std::string, bool>>& flags() const { return flags_; }

  // {"flags": {"IsSelect": false, "IsShow": false}}
  void load(const FieldReader& f) override;

 private:
  std::vector<std::pair<std::string, bool>> flags_;
};

}  // namespace eng
