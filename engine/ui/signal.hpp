#pragma once
// A list of handlers called in the order they were attached. Handlers may
// attach or detach handlers (and clear the list) while it is being raised:
// new ones wait for the next raise, detached ones are skipped at once.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint32_t;

  Id connect(Handler h) {
    const Id id = ++nextId_;
    (raising_ ? pending_ : slots_).push_back({id, std::move(h)});
    return id;
  }
  void disconnect(Id id) {
    for (auto& s : slots_)
      if (s.id == id) s.id = 0;
    std::erase_if(pending_, [id](const Slot& s) { return s.id == id; });
    compact();
  }
  void clear() {
    for (auto& s : slots_) s.id = 0;
    pending_.clear();
    compact();
  }
  std::size_t size() const {
    std::size_t n = pending_.size();
    for (const auto& s : slots_) n += s.id != 0;
    return n;
  }
  bool empty() const { return size() == 0; }

  template <class... A>
  void emit(A&&... args) {
    ++raising_;
    // Index loop over the size at entry: the vector is not resized while raising.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (slots_[i].id != 0) slots_[i].fn(args...);
    --raising_;
    if (raising_ == 0) {
      for (auto& p : pending_) slots_.push_back(std::move(p));
      pending_.clear();
      compact();
    }
  }

 private:
  struct Slot {
    Id id;
    Handler fn;
  };
  void compact() {
    if (raising_ == 0) std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
  }
  std::vector<Slot> slots_, pending_;
  Id nextId_ = 0;
  int raising_ = 0;
};

}  // namespace eng
