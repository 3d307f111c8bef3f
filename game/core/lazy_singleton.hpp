#pragma once
// The two lazily made, lockable holders: `ControlsBase` (host-facing
// services) and `Util::Singleton` (whose instances run Init() before they are
// stored). Creation is checked twice, the second time under a per-type lock;
// reads after creation take no lock. Depose() forgets the instance.

#include <memory>
#include <mutex>
#include <vector>

namespace tilefall {

template <class T>
class ControlsBase {
 public:
  static T& Instance() {
    if (T* t = _instance().get()) return *t;
    std::lock_guard<std::mutex> lock(_objLock());
    if (!_instance()) _instance().reset(new T());  // private constructors: make_unique cannot reach them
    return *_instance();
  }
  // The old instance stays alive for whoever still holds it; the next read makes a new one.
  static void Depose() {
    std::lock_guard<std::mutex> lock(_objLock());
    retired().push_back(std::move(_instance()));
  }

 protected:
  ControlsBase() = default;
  static std::unique_ptr<T>& _instance() {
    static std::unique_ptr<T> i;
    return i;
  }
  static std::mutex& _objLock() {
    static std::mutex m;
    return m;
  }

 private:
  static std::vector<std::unique_ptr<T>>& retired() {
    static std::vector<std::unique_ptr<T>> r;
    return r;
  }
};

namespace Util {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (T* t = _instance().get()) return *t;
    std::lock_guard<std::mutex> lock(_objLock());
    if (!_instance()) {
      std::unique_ptr<T> made(new T());
      static_cast<Singleton&>(*made).Init();
      _instance() = std::move(made);
    }
    return *_instance();
  }
  static void Depose() {
    std::lock_guard<std::mutex> lock(_objLock());
    retired().push_back(std::move(_instance()));
  }
  virtual ~Singleton() = default;

 protected:
  Singleton() = default;
  virtual void Init() {}
  bool m_IsInit = false;
  static std::unique_ptr<T>& _instance() {
    static std::unique_ptr<T> i;
    return i;
  }
  static std::mutex& _objLock() {
    static std::mutex m;
    return m;
  }

 private:
  static std::vector<std::unique_ptr<T>>& retired() {
    static std::vector<std::unique_ptr<T>> r;
    return r;
  }
};

}  // namespace Util
}  // namespace tilefall
