#include "engine/core/context.hpp"

#include <atomic>
#include <new>

namespace eng {
namespace {
// The only owner of the process's engine state. Accesses read
// `detail::currentContext`; at exit the context goes while it is still the
// current one, then the pointer is cleared.
struct Owner {
  std::unique_ptr<Context> context;
  ~Owner() {
    context.reset();
    detail::currentContext = nullptr;
  }
};
std::unique_ptr<Context>& owner() {
  static Owner o;
  return o.context;
}
}  // namespace

namespace detail {
Context* currentContext = nullptr;

Context& makeContext() {
  if (!owner()) owner() = std::make_unique<Context>();
  currentContext = owner().get();
  return *currentContext;
}
}  // namespace detail

Context::Context() = default;

Context::~Context() {
  // Slots go while the rest is still whole: a cache leaving its list, a
  // backend logging its close.
  // Popped one by one: a slot that reaches for another while it goes cannot
  // disturb the walk.
  while (!order_.empty()) {
    const std::size_t i = order_.back();
    order_.pop_back();
    slots_[i].reset();
  }
}

std::size_t Context::nextSlotIndex() {
  static std::atomic<std::size_t> n{0};
  return n++;
}

void resetContext() {
  context();  // made, if this is the first use
  // The running engine and the log's wiring belong to whoever set them up,
  // so a reset keeps them (a log capture never goes deaf).
  Engine* running = owner()->engine;
  LogSink sink = std::move(owner()->logSink);
  const LogLevel minimum = owner()->logMinimum;
  // The old context stays current while it goes, so what its parts do on the
  // way out reaches the context they belong to.
  owner()->~Context();
  new (owner().get()) Context();
  owner()->engine = running;
  owner()->logSink = std::move(sink);
  owner()->logMinimum = minimum;
}

}  // namespace eng
