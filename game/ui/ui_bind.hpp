#pragma once
// Handlers for UI signals that call a component's method through a safe
// reference: a control may outlive the component that listens to it, and a
// handler of a destroyed component then does nothing.

#include <utility>

#include "engine/core/ref.hpp"

namespace tilefall {

template <class T, class... Args>
auto Bind(T* owner, void (T::*method)(Args...)) {
  return [ref = eng::Ref<T>(owner), method](Args... args) {
    if (T* t = ref.get()) (t->*method)(std::forward<Args>(args)...);
  };
}

// For signals whose argument the method does not take (or of another type).
template <class T>
auto BindNoArgs(T* owner, void (T::*method)()) {
  return [ref = eng::Ref<T>(owner), method](auto&&...) {
    if (T* t = ref.get()) (t->*method)();
  };
}

}  // namespace tilefall
