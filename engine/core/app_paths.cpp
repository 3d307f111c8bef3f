#include "engine/core/app_paths.hpp"

namespace eng {
namespace {
std::string& folder() {
  static std::string f = ".";
  return f;
}
}  // namespace

const std::string& persistentDataPath() { return folder(); }
void setPersistentDataPath(std::string f) {
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  folder() = std::move(f);
}

}  // namespace eng
