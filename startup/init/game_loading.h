#pragma once
// Start-up loading: runs the queued loading tasks, then loads the game scene, never sooner than
// MINIMUM_LOADING_TIME after it began.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "startup/init/loading_task.h"

namespace engine {
class AsyncOperation;
}

class GameLoading {
 public:
  static constexpr float MINIMUM_LOADING_TIME = 2.0f;

  static void AddTask(std::shared_ptr<LoadingTask> task);
  // Loads the next scene of the build list after the tasks.
  static void LoadGameScene(std::function<void()> onComplete = nullptr);
  // Runs the tasks only, then the completion callbacks.
  static void SimpleLoad(std::function<void()> onComplete = nullptr);
  static void SetLoadingMessage(const std::string& text);
  static void MarkAsReadyToHide();
  static void EnableManualControlMode();

  static bool IsReadyToHide();
  static bool ManualControlMode();
  static const std::string& LoadingMessage();
  static std::shared_ptr<engine::AsyncOperation> LoadingOperation();
  static bool IsFinished();

  static engine::Event<float, std::string>& OnLoading();
  static engine::Event<>& OnLoadingFinished();
};
