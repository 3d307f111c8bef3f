#pragma once
// The Android activity that hosts the game, seen from the game: methods
// called by name with string (and boolean) arguments. The Android build
// installs an implementation reached through JNI; desktop and headless runs
// have none, and tests install a recording one.

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tilefall {

using HostArg = std::variant<std::string, bool>;

class HostActivity {
 public:
  virtual ~HostActivity() = default;
  // Fire and forget; answers come later as host messages (see AndroidHelper).
  virtual void Call(const std::string& method, const std::vector<HostArg>& args) = 0;
  // A call whose boolean result the host returns at once ("hasRewardVideo").
  virtual bool CallBool(const std::string& method) = 0;
};

// The installed host, or null when the game does not run inside the activity.
HostActivity* CurrentHost();
void SetHost(std::shared_ptr<HostActivity> host);

}  // namespace tilefall
