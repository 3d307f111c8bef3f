#pragma once
// A copyable function wrapper like std::function that keeps callables of up
// to `Capacity` bytes inside itself. std::function stores only trivially
// copyable callables of two pointers inline, so a lambda holding a Ref
// allocates every time; timers scheduled on every frame must not.
// Larger callables still work: they go to the heap.

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature, std::size_t Capacity = 32>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
 public:
  SmallFunction() noexcept = default;
  SmallFunction(std::nullptr_t) noexcept {}  // NOLINT: implicit, like std::function

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  SmallFunction(F&& f) {  // NOLINT: implicit, like std::function
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    }
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
      if constexpr (std::is_trivially_copyable_v<D>) ops_ = &kTrivialOps<D>;
      else ops_ = &kInlineOps<D>;
    } else {
      ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
      ops_ = &kHeapOps<D>;
    }
  }

  SmallFunction(const SmallFunction& o) : ops_(o.ops_) {
    if (ops_) copyFrom(o);
  }
  SmallFunction(SmallFunction&& o) noexcept : ops_(o.ops_) {
    if (ops_) moveFrom(o);
    o.ops_ = nullptr;
  }
  SmallFunction& operator=(const SmallFunction& o) {
    if (this != &o) {
      SmallFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      reset();
      if (o.ops_) moveFrom(o);
      ops_ = std::exchange(o.ops_, nullptr);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~SmallFunction() { reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  // Calling an empty wrapper throws std::bad_function_call, as std::function does.
  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
  }

 private:
  // copy, move and destroy are null for trivially copyable callables: their bytes are copied.
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(const void* from, void* to);
    void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
    void (*destroy)(void*) noexcept;
  };

  template <class D>
  static constexpr bool kInline = sizeof(D) <= Capacity && alignof(D) <= alignof(void*) &&
                                  std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static constexpr Ops kTrivialOps = {
      [](void* p, Args&&... a) -> R { return std::invoke(*static_cast<D*>(p), std::forward<Args>(a)...); },
      nullptr, nullptr, nullptr};

  template <class D>
  static constexpr Ops kInlineOps = {
      [](void* p, Args&&... a) -> R { return std::invoke(*static_cast<D*>(p), std::forward<Args>(a)...); },
      [](const void* from, void* to) { ::new (to) D(*static_cast<const D*>(from)); },
      [](void* from, void* to) noexcept {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* p) noexcept { static_cast<D*>(p)->~D(); },
  };

  template <class D>
  static constexpr Ops kHeapOps = {
      [](void* p, Args&&... a) -> R { return std::invoke(**static_cast<D**>(p), std::forward<Args>(a)...); },
      [](const void* from, void* to) { ::new (to) D*(new D(**static_cast<D* const*>(from))); },
      [](void* from, void* to) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
      [](void* p) noexcept { delete *static_cast<D**>(p); },
  };

  // The callable of `o` (which has one) into this buffer; ops_ is set by the caller.
  void copyFrom(const SmallFunction& o) {
    if (o.ops_->copy) o.ops_->copy(o.buffer_, buffer_);
    else std::memcpy(buffer_, o.buffer_, sizeof(buffer_));
  }
  void moveFrom(SmallFunction& o) noexcept {
    if (o.ops_->move) o.ops_->move(o.buffer_, buffer_);
    else std::memcpy(buffer_, o.buffer_, sizeof(buffer_));
  }
  void reset() noexcept {
    if (!ops_) return;
    const Ops* ops = std::exchange(ops_, nullptr);
    if (ops->destroy) ops->destroy(buffer_);
  }

  alignas(void*) unsigned char buffer_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace eng
