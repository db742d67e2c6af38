#pragma once
// Runs save writes on one worker thread, one at a time and in order. The worker starts with the
// first write and then waits for the next one, so that a save started during play creates no
// thread. Of several waiting writes only the newest is kept: each is a whole snapshot and the
// newest holds every change. Submit and Wait are called from the main thread only.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/inline_function.h"

class SaveWriteQueue {
 public:
  // Small enough to be kept inside the queue: handing a write over allocates nothing.
  using WriteTask = engine::InlineFunction<void()>;

  SaveWriteQueue() = default;
  ~SaveWriteQueue();
  SaveWriteQueue(const SaveWriteQueue&) = delete;
  SaveWriteQueue& operator=(const SaveWriteQueue&) = delete;

  void Submit(WriteTask write);
  // Returns once every submitted write has finished.
  void Wait();
  bool Busy() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  WriteTask pending_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread worker_;
};
