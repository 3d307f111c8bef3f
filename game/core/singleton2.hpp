#pragma once
// Holder of an eagerly made, never replaced process-wide instance.
// `class X : public Singleton2<X>` with a protected parameterless constructor
// and `friend class Singleton2<X>;`. The instance is made on first use of
// Instance() (C++ has no type initialisation hook; first use is the closest,
// and construction of a function-local static is thread-safe).

namespace tilefall {

template <class T>
class Singleton2 {
 public:
  static T& Instance() {
    static T instance;
    return instance;
  }

 protected:
  Singleton2() = default;
  ~Singleton2() = default;

 public:
  Singleton2(const Singleton2&) = delete;
  Singleton2& operator=(const Singleton2&) = delete;
};

}  // namespace tilefall
