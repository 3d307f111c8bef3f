#include "engine/core/context.hpp"

#include <atomic>
#include <new>

namespace eng {
namespace {
// The only owner of the process's engine state; `current` is read on every
// access, `owner` changes only at a reset.
std::unique_ptr<Context>& owner() {
  static std::unique_ptr<Context> c = std::make_unique<Context>();
  return c;
}
}  // namespace

Context::Context() = default;

Context::~Context() {
  // Slots go while the rest is still whole: a cache leaving its list, a
  // backend logging its close.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) slots_[*it].reset();
}

std::size_t Context::nextSlotIndex() {
  static std::atomic<std::size_t> n{0};
  return n++;
}

Context& context() { return *owner(); }

void resetContext() {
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
