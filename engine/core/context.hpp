#pragma once
// The engine's process-wide state in one object: the asset root and its
// caches, the data folder and the preferences read from it, the log's sink,
// the render settings, the text shaper, the audio backend and the engine
// that runs. The free accessors (`resources()`, `preferences()`,
// `renderSettings()`, ...) all read the current context, so `resetContext()`
// is the whole of a fresh start: a test, or a second engine after the first,
// finds nothing the one before left behind.
//
// Two tables stay process-wide on purpose, because they describe the code
// rather than a run: the component registry (type names -> factories) and
// the layer numbers (components cache their masks).
//
// Modules outside engine/core keep their share in a slot (`slot<T>()`), made
// on first use and destroyed, newest first, with the context; so engine/core
// knows nothing of rendering, UI or audio.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"

namespace eng {

class AssetCacheBase;
class Engine;

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Declared first, gone last: whatever the slots log while they go still arrives.
  LogSink logSink;
  LogLevel logMinimum = LogLevel::Info;
  std::vector<AssetCacheBase*> assetCaches;  // every live cache, for releaseUnusedAssets()
  Engine* engine = nullptr;                  // the engine that runs, if any
  std::string dataFolder = ".";
  ResourceStore resources;
  Preferences preferences;

  // The module state of type T (default-constructed on first use).
  template <class T>
  T& slot() {
    const std::size_t i = slotIndex<T>();
    if (i >= slots_.size()) slots_.resize(i + 1);
    if (!slots_[i]) {
      slots_[i] = std::make_unique<Holder<T>>();
      order_.push_back(i);
    }
    return static_cast<Holder<T>*>(slots_[i].get())->value;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder final : HolderBase {
    T value{};
  };
  static std::size_t nextSlotIndex();
  template <class T>
  static std::size_t slotIndex() {
    static const std::size_t i = nextSlotIndex();  // a number per type, never state
    return i;
  }

  std::vector<std::unique_ptr<HolderBase>> slots_;
  std::vector<std::size_t> order_;  // creation order, for destruction newest first
};

namespace detail {
extern Context* currentContext;  // null until the first use makes the context
Context& makeContext();
}  // namespace detail

// The current context (there is always one). Inline and branch-cheap: every
// `engine()` and `resources()` comes through here, many times a frame.
inline Context& context() {
  return detail::currentContext ? *detail::currentContext : detail::makeContext();
}
// Replaces the current context by a fresh one. The running engine and the
// log's sink and level stay; everything else starts over.
void resetContext();

}  // namespace eng
