#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/heap.h"

// Draws skin art on a thread of its own, ahead of need. The pictures it makes are plain pixels (the
// renderer uploads them on the main thread when first drawn); a drawing must touch no runtime state.
// Jobs run one at a time in the order queued; a draw sees stop raised when the worker goes, and may
// then give up.
template <class Art>
class ArtWorker {
 public:
  using Draw = std::function<Art(const std::atomic<bool>& stop)>;

  ~ArtWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Unless that key is already queued or drawn.
  void Queue(const std::string& key, Draw draw) {
    {
      std::lock_guard lock(mutex_);
      if (results_.count(key)) return;
      auto promise = std::make_shared<std::promise<Art>>();
      results_[key] = promise->get_future().share();
      queue_.push_back({key, std::move(draw), std::move(promise)});
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

  // Drops the key's art, drawn or still queued; a drawing under way finishes unclaimed.
  void Forget(const std::string& key) {
    std::optional<Job> dropped;
    std::lock_guard lock(mutex_);
    results_.erase(key);
    for (auto job = queue_.begin(); job != queue_.end(); ++job)
      if (job->key == key) {
        dropped = std::move(*job);
        queue_.erase(job);
        break;
      }
  }

  // The key's art: waited for while the worker draws it, drawn here when it is still queued (sooner
  // than waiting behind the others); none when it was never queued.
  std::optional<Art> Take(const std::string& key) {
    std::unique_lock lock(mutex_);
    auto result = results_.find(key);
    if (result == results_.end()) return std::nullopt;
    std::shared_future<Art> future = result->second;
    results_.erase(result);
    for (auto job = queue_.begin(); job != queue_.end(); ++job)
      if (job->key == key) {
        Job mine = std::move(*job);
        queue_.erase(job);
        lock.unlock();
        return mine.draw(stop_);
      }
    lock.unlock();
    return future.get();
  }

 private:
  struct Job {
    std::string key;
    Draw draw;
    std::shared_ptr<std::promise<Art>> promise;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (queue_.empty()) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        continue;
      }
      Job job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      job.promise->set_value(job.draw(stop_));
      // A batch drawn: its scratch (cairo surfaces, paths) goes back to the system, here on the worker
      // rather than on the main thread.
      if (!stop_ && Idle()) engine::ReturnFreeHeap();
      lock.lock();
    }
  }

  bool Idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::map<std::string, std::shared_future<Art>> results_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
