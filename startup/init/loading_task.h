#pragma once
// One step that must finish before the game scene opens (a consent dialog, say).

#include "engine/core/event.h"

enum class CompleteStatus { Skipped = 0, Completed = 1, Failed = 2 };

class LoadingTask {
 public:
  virtual ~LoadingTask() = default;

  bool IsActive() const { return isActive_; }
  bool IsFinished() const { return isFinished_; }
  CompleteStatus Status() const { return status_; }
  engine::Event<CompleteStatus> OnTaskCompleted;

  // Starts the step; a step that throws completes as Failed so the loading never stalls on it.
  void Activate();
  // Ignored once finished.
  void CompleteTask(CompleteStatus status);

 protected:
  virtual void OnTaskActivated() = 0;

 private:
  bool isActive_ = false;
  bool isFinished_ = false;
  CompleteStatus status_ = CompleteStatus::Skipped;
};
