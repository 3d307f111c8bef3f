#pragma once
// Named layers (at most 32) of scene objects; "Default" is layer 0. Other
// names get the next free number on first use, so the order of first use
// fixes the numbers within a run.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::layers {

int index(std::string_view name);
// The name of a layer number, or "" when unused.
const std::string& name(int index);
std::uint32_t mask(std::string_view name);
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;

}  // namespace eng::layers
