/*
 * Moves a task from idle to active to finished, turning exceptions into a Failed completion.
 */
#include "startup/init/loading_task.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

void LoadingTask::Activate() {
  isActive_ = true;
  try {
    OnTaskActivated();
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("[Loading]: loading task failed: ") + e.what());
    // Has no effect if the task had already completed before it threw.
    CompleteTask(CompleteStatus::Failed);
  } catch (...) {
    engine::Log::Exception("[Loading]: loading task failed");
    CompleteTask(CompleteStatus::Failed);
  }
}

void LoadingTask::CompleteTask(CompleteStatus status) {
  if (isFinished_) return;
  status_ = status;
  // Set before the event, so a listener that calls CompleteTask again returns at the guard.
  isFinished_ = true;
  OnTaskCompleted.Invoke(status);
}
