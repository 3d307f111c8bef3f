#pragma once
// Safe references to engine objects. An object owns a life token; a Ref holds
// the object's address and a counted share of its token, so it reads as none
// once the object is destroyed, however long the Ref itself lives.
// Main thread only: counts are not atomic.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

class LifeToken {
 public:
  static LifeToken* make() { return new LifeToken(); }
  void retain() { ++refs_; }
  void release() {
    if (--refs_ == 0) destroy(this);
  }
  bool alive() const { return alive_; }
  void kill() { alive_ = false; }

 private:
  LifeToken() = default;
  // Out of line: with the delete inlined, g++ 12 reports a false use-after-free
  // wherever two references to one object are dropped in the same function.
  static void destroy(LifeToken* token);
  std::uint32_t refs_ = 1;
  bool alive_ = true;
};

// Base of everything a Ref can point at (scene objects and components).
class EngineObject {
 public:
  EngineObject() : token_(LifeToken::make()) {}
  virtual ~EngineObject() {
    token_->kill();
    token_->release();
  }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  LifeToken* lifeToken() const { return token_; }
  // True from the request to destroy until the object is gone at the end of the frame.
  bool isBeingDestroyed() const { return destroying_; }

 protected:
  friend class Engine;  // marks objects whose destruction is pending
  void markDestroying() { destroying_ = true; }
  void clearDestroying() { destroying_ = false; }

 private:
  LifeToken* token_;
  bool destroying_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { reset(object); }  // NOLINT: implicit on purpose, like a pointer
  Ref(T& object) { reset(&object); }  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT
    reset(other.get());
  }
  Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) {
    if (token_) token_->retain();
  }
  Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), token_(std::exchange(o.token_, nullptr)) {}
  Ref& operator=(const Ref& o) {
    if (this != &o) {
      if (o.token_) o.token_->retain();
      drop();
      ptr_ = o.ptr_;
      token_ = o.token_;
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      drop();
      ptr_ = std::exchange(o.ptr_, nullptr);
      token_ = std::exchange(o.token_, nullptr);
    }
    return *this;
  }
  ~Ref() { drop(); }

  void reset(T* object = nullptr) {
    if (object) object->lifeToken()->retain();
    drop();
    ptr_ = object;
    token_ = object ? object->lifeToken() : nullptr;
  }

  // The object, or null once it has been destroyed.
  T* get() const { return token_ && token_->alive() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Alive and not about to be destroyed at the end of this frame.
  bool valid() const {
    T* p = get();
    return p && !p->isBeingDestroyed();
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void drop() {
    if (token_) token_->release();
    token_ = nullptr;
    ptr_ = nullptr;
  }
  T* ptr_ = nullptr;
  LifeToken* token_ = nullptr;
};

}  // namespace eng
