// The small function wrapper: calls, copies, moves and the lifetime of what it holds,
// inline and on the heap.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/core/small_function.hpp"

namespace enginetest {
namespace {

// Counts the live copies of a callable, so a leak or a double destruction shows.
struct Counted {
  static inline int alive = 0;
  std::array<char, 8> pad{};
  int* calls;
  explicit Counted(int* c) : calls(c) { ++alive; }
  Counted(const Counted& o) : pad(o.pad), calls(o.calls) { ++alive; }
  Counted(Counted&& o) noexcept : pad(o.pad), calls(o.calls) { ++alive; }
  ~Counted() { --alive; }
  void operator()() const { ++*calls; }
};

// Too big to sit inside: held on the heap.
struct Big : Counted {
  using Counted::Counted;
  std::array<char, 256> more{};
};

template <class Callable>
void lifetimeRoundTrip() {
  int calls = 0;
  {
    eng::SmallFunction<void()> f = Callable(&calls);
    EXPECT_EQ(Counted::alive, 1);
    eng::SmallFunction<void()> copy = f;
    EXPECT_EQ(Counted::alive, 2);
    eng::SmallFunction<void()> moved = std::move(f);
    EXPECT_FALSE(f);
    EXPECT_EQ(Counted::alive, 2) << "a move hands the callable over";
    copy();
    moved();
    EXPECT_EQ(calls, 2);
    copy = moved;  // replaces what copy held
    EXPECT_EQ(Counted::alive, 2);
    const auto& same = copy;
    copy = same;  // self-assignment must keep it
    copy();
    EXPECT_EQ(calls, 3);
    moved = nullptr;
    EXPECT_EQ(Counted::alive, 1);
    f = std::move(copy);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0) << "everything held is destroyed exactly once";
}

TEST(SmallFunction, HoldsCallablesInsideOrOnTheHeapWithTheSameLifetimes) {
  static_assert(sizeof(Counted) <= 32 && sizeof(Big) > 32);
  lifetimeRoundTrip<Counted>();
  lifetimeRoundTrip<Big>();
}

TEST(SmallFunction, ReturnsAndForwardsArguments) {
  auto owned = std::make_unique<int>(5);
  eng::SmallFunction<int(std::unique_ptr<int>, int&)> f = [](std::unique_ptr<int> p, int& out) {
    out = *p;
    return *p * 2;
  };
  int out = 0;
  EXPECT_EQ(f(std::move(owned), out), 10);
  EXPECT_EQ(out, 5);

  int (*plain)(int) = [](int x) { return x + 1; };
  eng::SmallFunction<int(int)> g = plain;
  EXPECT_EQ(g(1), 2);
}

TEST(SmallFunction, EmptyWrappersSayFalseAndThrowWhenCalled) {
  eng::SmallFunction<void()> none;
  eng::SmallFunction<void()> null = nullptr;
  void (*nullPointer)() = nullptr;
  eng::SmallFunction<void()> fromNullPointer = nullPointer;
  for (const auto* f : {&none, &null, &fromNullPointer}) {
    EXPECT_FALSE(*f);
    EXPECT_THROW((*f)(), std::bad_function_call);
  }
}

}  // namespace
}  // namespace enginetest
