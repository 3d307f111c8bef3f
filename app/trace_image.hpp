#pragma once
// A top-down picture of a race: the tiles in grey, every runner's path in its
// own colour (the player's in white, drawn last), start and end marked.

#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.hpp"

namespace tilefall {

// Writes a PNG of the traces side by side (one panel per race). Returns an error text or empty.
std::string writeTracePng(const std::filesystem::path& file, const std::vector<RaceTrace>& traces, int panelSize = 720);

}  // namespace tilefall
