#pragma once
// Runs save writes on a worker thread, one at a time and in order. A worker is started when a write
// is submitted and none is running; a write submitted while one runs waits for it. Of several
// waiting writes only the newest is kept: each is a whole snapshot and the newest holds every change.
// Submit and Wait are called from the main thread only.

#include <functional>
#include <mutex>
#include <thread>

class SaveWriteQueue {
 public:
  SaveWriteQueue() = default;
  ~SaveWriteQueue() { Wait(); }
  SaveWriteQueue(const SaveWriteQueue&) = delete;
  SaveWriteQueue& operator=(const SaveWriteQueue&) = delete;

  void Submit(std::function<void()> write);
  // Returns once every submitted write has finished.
  void Wait();
  bool Busy() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::function<void()> pending_;
  bool running_ = false;
  std::thread worker_;
};
