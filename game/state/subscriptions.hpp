#pragma once
// The handlers one owner attached to game-state signals, detached together
// (a panel's onDestroy). Handlers should still hold their owner by `Ref`:
// the owner may go without detaching when the engine tears down.

#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/signal.hpp"

namespace tilefall {

class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { clear(); }

  template <class... Args, class F>
  void add(eng::Signal<Args...>& signal, F&& handler) {
    const auto id = signal.connect(std::forward<F>(handler));
    detach_.push_back([&signal, id] { signal.disconnect(id); });
  }
  void clear() {
    for (auto& d : detach_) d();
    detach_.clear();
  }

 private:
  std::vector<std::function<void()>> detach_;
};

}  // namespace tilefall
