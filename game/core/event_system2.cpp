/*
 * Delivers messages to handlers grouped by an integer id. The static methods share the map of the
 * single instance, where each id has a handler list, a cache flag and a queue. Broadcast tells the
 * global listeners first, then either queues the message or calls the handlers; switching the
 * cache off replays the queue. Nothing here takes a lock, so the calls belong on one thread.
 */
#include "game/core/event_system2.hpp"

#include "engine/core/log.hpp"

namespace tilefall {
namespace {
// Process-wide like the bus's global listener list; not tied to one bus instance.
std::vector<std::pair<int, EventSystem2::GlobalListener>>& globalListeners() {
  static std::vector<std::pair<int, EventSystem2::GlobalListener>> l;
  return l;
}
void removeHandler(std::vector<EventCallback>& list, const EventCallback& h) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == h) {
      // Erasing invalidates the iterator, hence the immediate return. One match is enough, since
      // Register never leaves duplicates.
      list.erase(it);
      return;
    }
}
}  // namespace

std::string EventSystem2::Format(const char* pattern, int id) {
  std::string s(pattern);
  const auto at = s.find("{0}");
  // Replaces the first placeholder only: "event {0}" with id 101 gives "event 101".
  if (at != std::string::npos) s.replace(at, 3, std::to_string(id));
  return s;
}

void EventSystem2::Register(int id, const EventCallback& h) {
  if (!h) {
    eng::log::error(Format(LOG_CALLBACK_NULL, id));
    return;
  }
  auto& map = Instance().m_CallbackMap;
  auto it = map.find(id);
  if (it != map.end()) {
    // Registering a handler again moves it to the end instead of doubling it: [A, B] plus A
    // becomes [B, A].
    removeHandler(it->second.callback, h);
    it->second.callback.push_back(h);
    return;
  }
  EventObject e;
  e.callback.push_back(h);
  map.emplace(id, std::move(e));
}

void EventSystem2::Cancel(int id, const EventCallback& h) {
  if (!h) {
    eng::log::error(Format(LOG_CALLBACK_NULL, id));
    return;
  }
  auto& map = Instance().m_CallbackMap;
  if (auto it = map.find(id); it != map.end()) removeHandler(it->second.callback, h);
}

void EventSystem2::Broadcast(int id, const std::any& msg) {
  auto& map = Instance().m_CallbackMap;
  if (!globalListeners().empty()) {
    const auto listeners = globalListeners();  // a listener may detach itself
    for (const auto& [key, l] : listeners) l(id, msg);
  }
  // Looked up only after the listeners have run, because one of them may register this id.
  auto it = map.find(id);
  if (it == map.end()) {
    eng::log::info(Format(LOG_GET, id));
    return;
  }
  if (it->second.isCache) {
    // Global listeners have already heard this message and do not hear it again on replay.
    it->second.cacheQueue.push_back(msg);
    return;
  }
  // Handlers see the list as it was when the broadcast began, like a multicast call.
  const std::vector<EventCallback> handlers = it->second.callback;
  // A handler cancelled during this loop is still called, so its receiver must outlive the
  // broadcast.
  for (const auto& h : handlers) h(msg);
}

// Stays true after the last handler is cancelled or cleared, since neither removes the entry.
bool EventSystem2::HasEvent(int id) { return Instance().m_CallbackMap.count(id) > 0; }

void EventSystem2::Clear(int id) {
  auto& map = Instance().m_CallbackMap;
  if (auto it = map.find(id); it != map.end()) it->second.callback.clear();
}

void EventSystem2::SetCache(int id, bool on) {
  auto& map = Instance().m_CallbackMap;
  // Creates the entry if needed, so messages can be cached before any handler registers.
  EventObject& e = map[id];
  e.isCache = on;
  if (on) return;
  // With nobody to receive them, the queued messages are dropped.
  if (e.callback.empty()) {
    e.cacheQueue.clear();
    return;
  }
  while (!e.cacheQueue.empty()) {
    // Taken off the queue before delivery. The cache flag is already off, so a message a handler
    // broadcasts under this id arrives at once, ahead of those still queued.
    std::any msg = std::move(e.cacheQueue.front());
    e.cacheQueue.pop_front();
    // Looked up again for every message: a handler may change the list.
    const std::vector<EventCallback> handlers = e.callback;
    for (const auto& h : handlers) h(msg);
  }
}

int EventSystem2::AddGlobalListener(GlobalListener listener) {
  static int nextKey = 1;
  globalListeners().emplace_back(nextKey, std::move(listener));
  // Keys count up from 1 and are not reused, so an old key cannot remove a newer listener.
  return nextKey++;
}

void EventSystem2::RemoveGlobalListener(int key) {
  std::erase_if(globalListeners(), [key](const auto& p) { return p.first == key; });
}

}  // namespace tilefall
