/*
 * Trims glibc's malloc heap, either on the calling thread or through one background worker,
 * started by the first request and asleep between requests.
 */
#include "engine/core/heap.h"

#include <condition_variable>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

class HeapTrimmer {
 public:
  ~HeapTrimmer() {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock, so the worker cannot miss it between testing its condition and going
      // to sleep.
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void Request() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (stop_) break;
      // Cleared before trimming, so a request arriving meanwhile sets it again and earns another
      // pass. The lock is released for the trim so that Request() does not wait for it.
      pending_ = false;
      lock.unlock();
      ReturnFreeHeap();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

bool ReturnFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

void ReturnFreeHeapSoon() {
#if defined(__GLIBC__)
  static HeapTrimmer trimmer;
  trimmer.Request();
#endif
}

}  // namespace engine
