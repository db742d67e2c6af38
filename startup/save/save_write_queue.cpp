#include "startup/save/save_write_queue.h"

#include <exception>

#include "engine/core/log.h"

void SaveWriteQueue::Submit(std::function<void()> write) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(write);
    if (running_) return;
    running_ = true;
  }
  // The previous worker has nothing left to do and is ending (or has ended).
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this] { Run(); });
}

void SaveWriteQueue::Run() {
  for (;;) {
    std::function<void()> write;
    {
      std::lock_guard lock(mutex_);
      if (!pending_) {
        running_ = false;
        return;
      }
      write = std::move(pending_);
      pending_ = nullptr;
    }
    try {
      write();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("[Save Controller]: save write failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("[Save Controller]: save write failed");
    }
  }
}

void SaveWriteQueue::Wait() {
  // Only the main thread submits, so once this worker ends nothing is left.
  if (worker_.joinable()) worker_.join();
}

bool SaveWriteQueue::Busy() const {
  std::lock_guard lock(mutex_);
  return running_;
}
