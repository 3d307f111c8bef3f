#pragma once
// A bus handler: a callable taking one message, identified by its receiver
// and method, so two handlers made separately for the same pair are equal.

#include <any>
#include <array>
#include <cstring>
#include <functional>

namespace tilefall {

class EventCallback {
 public:
  EventCallback() = default;  // the null handler

  // A member function of a receiver: `EventCallback::Of(this, &Hud::Refresh)`.
  template <class R>
  static EventCallback Of(R* receiver, void (R::*method)(const std::any&)) {
    EventCallback c;
    c.receiver_ = receiver;
    static_assert(sizeof(method) <= sizeof(c.method_));
    std::memcpy(c.method_.data(), &method, sizeof(method));
    c.call_ = [receiver, method](const std::any& msg) { (receiver->*method)(msg); };
    return c;
  }
  // A free function or a callable with an explicit identity.
  static EventCallback Of(const void* receiver, std::uintptr_t methodId, std::function<void(const std::any&)> f) {
    EventCallback c;
    c.receiver_ = receiver;
    std::memcpy(c.method_.data(), &methodId, sizeof(methodId));
    c.call_ = std::move(f);
    return c;
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(const std::any& msg) const { call_(msg); }
  bool operator==(const EventCallback& o) const { return receiver_ == o.receiver_ && method_ == o.method_; }

 private:
  const void* receiver_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::function<void(const std::any&)> call_;
};

}  // namespace tilefall
