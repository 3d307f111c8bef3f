#pragma once
// The process-wide event bus keyed by integer ids. Per id it can hold back
// messages in a queue and deliver them later. Every operation is static and
// reaches the bus through its holder, so the first call creates it.

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/core/event_callback.hpp"
#include "game/core/mono_singleton.hpp"

namespace tilefall {

struct EventObject {
  std::vector<EventCallback> callback;  // empty means none
  bool isCache = false;
  std::deque<std::any> cacheQueue;
};

class EventSystem2 : public MonoSingleton<EventSystem2> {
 public:
  static inline const char* LOG_CALLBACK_NULL = "Event callback {0} is null.";
  static inline const char* LOG_GET = "Can't find out event callback:{0}.";

  static void Register(int id, const EventCallback& onCallback);
  static void Cancel(int id, const EventCallback& onCallback);
  static void Broadcast(int id, const std::any& msg);
  static bool HasEvent(int id);
  static void Clear(int id);
  static void SetCache(int id, bool isCache);

  // Global listeners, called with (id, msg) before any handler. Returns a key for removal.
  using GlobalListener = std::function<void(int, const std::any&)>;
  static int AddGlobalListener(GlobalListener listener);
  static void RemoveGlobalListener(int key);

 private:
  static std::string Format(const char* pattern, int id);
  std::map<int, EventObject> m_CallbackMap;
};

}  // namespace tilefall
