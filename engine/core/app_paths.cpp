/*
 * Keeps the data folder in the engine context.
 */
#include "engine/core/app_paths.hpp"

#include "engine/core/context.hpp"

namespace eng {
namespace {
std::string& folder() { return context().dataFolder; }
}  // namespace

const std::string& persistentDataPath() { return folder(); }
// "/saves//" becomes "/saves"; the size check keeps a lone "/".
void setPersistentDataPath(std::string f) {
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  folder() = std::move(f);
}

}  // namespace eng
