#pragma once
// The component of the host callback object. The host answers by posting a
// message (a method name and at most one string) to this object; the messages
// are queued from any thread and delivered on the main thread at the start of
// the next frame, in the order they were posted.

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace tilefall {

class AndroidHelper : public eng::Component {
 public:
  void onCreate() override;
  void onFrame() override;

  // Delivers one host message now (main thread). Unknown methods are ignored.
  void Receive(const std::string& method, const std::string& argument);

  // Thread-safe entry for the host side.
  static void Post(std::string method, std::string argument = {});

 private:
  struct Message {
    std::string method, argument;
  };
  static std::mutex& queueLock();
  static std::vector<Message>& queue();
  std::vector<Message> draining_;
};

}  // namespace tilefall
