#pragma once
// Multicast callbacks: an event is a list of callbacks; raising an empty event does nothing.

#include <functional>
#include <memory>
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
    entries_.push_back({id, std::make_shared<const Callback>(std::move(cb))});
    return id;
  }
  void Remove(Id id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  // Callbacks added or removed while raising take effect from the next raise. The callbacks are
  // shared, so holding them through a raise copies pointers into kept storage, not the functions.
  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    if (entries_.size() == 1) {
      std::shared_ptr<const Callback> cb = entries_[0].cb;
      if (*cb) (*cb)(args...);
      return;
    }
    // A raise inside a raise of the same event takes its own list.
    std::vector<std::shared_ptr<const Callback>> nested;
    std::vector<std::shared_ptr<const Callback>>& list = raising_ ? nested : held_;
    struct Raising {
      bool& flag;
      bool outer;
      ~Raising() {
        if (outer) flag = false;
      }
    } raising{raising_, !raising_};
    raising_ = true;
    list.clear();
    for (const Entry& e : entries_) list.push_back(e.cb);
    for (size_t i = 0; i < list.size(); ++i)
      if (*list[i]) (*list[i])(args...);
    list.clear();
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<const Callback> cb;
  };
  std::vector<Entry> entries_;
  mutable std::vector<std::shared_ptr<const Callback>> held_;
  mutable bool raising_ = false;
  Id nextId_ = 0;
};

}  // namespace engine
