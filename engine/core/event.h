#pragma once
// Multicast callbacks: an event is a list of callbacks; raising an empty event does nothing.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  using Id = int;

  // Returns an id that Remove() takes; callbacks run in the order they were added.
  Id Add(Callback cb) {
    Id id = ++nextId_;
    entries_.push_back({id, std::move(cb)});
    return id;
  }
  void Remove(Id id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  // Callbacks added or removed while raising take effect from the next raise.
  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    if (entries_.size() == 1) {
      auto cb = entries_[0].cb;
      if (cb) cb(args...);
      return;
    }
    auto copy = entries_;
    for (auto& e : copy)
      if (e.cb) e.cb(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Callback cb;
  };
  std::vector<Entry> entries_;
  Id nextId_ = 0;
};

}  // namespace engine
