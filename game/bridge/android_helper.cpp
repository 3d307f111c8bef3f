/*
 * Carries host answers from any thread to AndroidControl: Post appends to a queue shared by the
 * whole process, onFrame takes the batch, and Receive maps each method name to the matching answer
 * method.
 */
#include "game/bridge/android_helper.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "game/bridge/android_control.hpp"

namespace tilefall {

// Static, like the queue, because Post has no instance to work on and may run before the component
// exists.
std::mutex& AndroidHelper::queueLock() {
  static std::mutex m;
  return m;
}

std::vector<AndroidHelper::Message>& AndroidHelper::queue() {
  static std::vector<Message> q;
  return q;
}

void AndroidHelper::Post(std::string method, std::string argument) {
  std::lock_guard<std::mutex> lock(queueLock());
  queue().push_back({std::move(method), std::move(argument)});
}

void AndroidHelper::onCreate() { sceneObject().markSurvivesSceneLoad(); }

void AndroidHelper::onFrame() {
  {
    std::lock_guard<std::mutex> lock(queueLock());
    if (queue().empty()) return;
    // Swapping keeps the lock short and lets callbacks run without it. A callback that posts would
    // otherwise lock the same mutex twice; its message waits for the next frame instead.
    draining_.swap(queue());
  }
  for (const auto& m : draining_) Receive(m.method, m.argument);
  draining_.clear();
}

void AndroidHelper::Receive(const std::string& method, const std::string& argument) {
  AndroidControl& control = AndroidControl::Instance();
  if (method == "AdCompleteCallback") control.CompleteCallback();
  else if (method == "AdSkipCallback") control.SkipCallback();
  else if (method == "AdCloseCallback") control.CloseCallback();
  else if (method == "AdErrorCallback") control.ErrorCallback();
  else if (method == "AdReadyCallback") control.ReadyCallback();
  else if (method == "CallBackAdMessage") {
    control.GerExcString(argument);
    eng::log::info("执行回调" + argument);
  }
}

}  // namespace tilefall
