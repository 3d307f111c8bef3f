/*
 * Maps layer names to numbers from 0 to 31 through one table shared by all calls: index() finds or
 * claims a slot, and mask() turns that slot into a bit.
 */
#include "engine/core/layers.hpp"

#include <array>

#include "engine/core/log.hpp"

namespace eng::layers {
namespace {
std::array<std::string, 32>& names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    return a;
  }();
  return n;
}
}  // namespace

int index(std::string_view name) {
  auto& n = names();
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  for (int i = 1; i < 32; ++i)
    if (n[i].empty()) {
      n[i] = std::string(name);
      return i;
    }
  log::warning("too many layers; using Default for " + std::string(name));
  return 0;
}

const std::string& name(int i) {
  static const std::string none;
  return i >= 0 && i < 32 ? names()[i] : none;
}

// A name on layer 3 gives 1 << 3 = 8.
std::uint32_t mask(std::string_view name) { return 1u << index(name); }

}  // namespace eng::layers
