#include "startup/save/save_write_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

SaveWriteQueue::~SaveWriteQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void SaveWriteQueue::Submit(WriteTask write) {
  WriteTask replaced;
  {
    std::lock_guard lock(mutex_);
    // The write that waited is dropped outside the lock (it may own a snapshot).
    replaced = std::move(pending_);
    pending_ = std::move(write);
    running_ = true;
  }
  if (!worker_.joinable())
    worker_ = std::thread([this] { Run(); });
  else
    wake_.notify_one();
}

void SaveWriteQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_; });
    // A write still waiting at shutdown is done first: it holds the last changes.
    if (!pending_) return;
    WriteTask write = std::move(pending_);
    pending_ = nullptr;
    lock.unlock();
    try {
      write();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("[Save Controller]: save write failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("[Save Controller]: save write failed");
    }
    // Let go of what the write held before it counts as done.
    write = nullptr;
    lock.lock();
    if (!pending_) {
      running_ = false;
      idle_.notify_all();
    }
  }
}

void SaveWriteQueue::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !running_; });
}

bool SaveWriteQueue::Busy() const {
  std::lock_guard lock(mutex_);
  return running_;
}
