#pragma once
// Holder of the one instance of a plain service (the tables and archive, the
// player's data operations, the runner registry).
// `class X : public Singleton2<X>` with a protected parameterless constructor
// and `friend class Singleton2<X>;`. The instance is made on first use of
// Instance() and lives in the engine's context beside the game state, so a
// fresh context (`eng::resetContext()`) starts every such service over; the
// game itself never resets it. Main thread only, like the context.

#include "engine/core/context.hpp"

namespace tilefall {

template <class T>
class Singleton2 {
  // A member of the befriended holder, so it may use T's private constructor.
  struct Box {
    Box() {}
    T instance;
  };

 public:
  static T& Instance() { return eng::context().slot<Box>().instance; }

 protected:
  Singleton2() = default;
  ~Singleton2() = default;

 public:
  Singleton2(const Singleton2&) = delete;
  Singleton2& operator=(const Singleton2&) = delete;
};

}  // namespace tilefall
