/*
 * Runs start-up loading as coroutines over one LoadingState kept in the current Runtime, which the
 * static GameLoading methods read and change. LoadGameScene sends a first message, then runs the
 * tasks, loads the next scene and, in manual mode, waits for MarkAsReadyToHide. SimpleLoad runs
 * the tasks alone. Both end in Finish, so tasks, manual mode and listeners have to be in place
 * before the step that uses them.
 */
#include "startup/init/game_loading.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

using engine::Runtime;

namespace {

struct LoadingState {
  std::shared_ptr<engine::AsyncOperation> loadingOperation;
  bool isReadyToHide = false;
  bool manualControlMode = false;
  bool finished = false;
  std::string loadingMessage;
  std::vector<std::shared_ptr<LoadingTask>> loadingTasks;
  engine::Event<float, std::string> onLoading;
  engine::Event<> onLoadingFinished;
};

LoadingState& CurrentLoadingState() { return Runtime::Current().Static<LoadingState>(); }

engine::Routine RunTasks() {
  auto& s = CurrentLoadingState();
  size_t index = 0;
  // Tasks run one at a time in the order added. The size is read again each pass, so a task queued
  // during the run is still picked up. Each task takes at least one frame, even if it finishes
  // inside Activate.
  while (index < s.loadingTasks.size()) {
    auto task = s.loadingTasks[index];
    if (!task->IsActive()) task->Activate();
    if (task->IsFinished()) ++index;
    co_await engine::NextFrame{};
  }
}

void Finish(const std::function<void()>& onComplete) {
  // Set before the callbacks so that they already see IsFinished() as true; onComplete runs ahead
  // of the event's listeners.
  CurrentLoadingState().finished = true;
  if (onComplete) onComplete();
  CurrentLoadingState().onLoadingFinished.Invoke();
}

engine::Routine LoadingRoutine(std::function<void()> onComplete) {
  auto& s = CurrentLoadingState();
  Runtime& rt = Runtime::Current();
  // Discards any earlier mark, so MarkAsReadyToHide counts only after this point.
  s.isReadyToHide = false;
  // Taken before the tasks, so their time counts towards the minimum: after 5 s of tasks the 2 s
  // are already used up.
  double start = rt.clock().RealtimeSinceStartup();

  co_await RunTasks();

  // With the start scene at index 0 the next is 1, so the build list needs at least two scenes.
  int next = rt.ActiveScene()->BuildIndex() + 1;
  if (rt.SceneCountInBuildSettings() <= next) engine::Log::Error("[Loading]: First scene is missing!");

  double endNotBefore = start + GameLoading::MINIMUM_LOADING_TIME;
  s.loadingOperation = rt.LoadSceneAsync(next);
  s.loadingOperation->SetAllowSceneActivation(false);
  while (true) {
    double now = rt.clock().RealtimeSinceStartup();
    // The scene may activate before the minimum time is over; only the finish waits. Started at
    // 10.0 and done at 11.2, the loop still runs until 12.0.
    if (s.loadingOperation->Progress() >= 0.9f) s.loadingOperation->SetAllowSceneActivation(true);
    if (s.loadingOperation->IsDone() && now >= endNotBefore) break;
    co_await engine::NextFrame{};
  }

  if (s.manualControlMode) {
    // Only a reminder: it logs once if the mark is still absent, and the wait below goes on.
    engine::Tween::DelayedCall(
        10.0f,
        [] {
          if (!CurrentLoadingState().isReadyToHide)
            engine::Log::Error(
                "[Loading]: Seems like you forget to call MarkAsReadyToHide method to finish the loading process.");
        },
        true);
    while (!s.isReadyToHide) co_await engine::NextFrame{};
  }
  Finish(onComplete);
}

engine::Routine SimpleLoadRoutine(std::function<void()> onComplete) {
  co_await RunTasks();
  Finish(onComplete);
}

}  // namespace

void GameLoading::AddTask(std::shared_ptr<LoadingTask> task) {
  // Null tasks are dropped here because RunTasks dereferences each entry unchecked.
  if (task) CurrentLoadingState().loadingTasks.push_back(std::move(task));
}

void GameLoading::LoadGameScene(std::function<void()> onComplete) {
  SetLoadingMessage("Loading..");
  engine::Tween::InvokeCoroutine(LoadingRoutine(std::move(onComplete)));
}

void GameLoading::SimpleLoad(std::function<void()> onComplete) {
  engine::Tween::InvokeCoroutine(SimpleLoadRoutine(std::move(onComplete)));
}

void GameLoading::SetLoadingMessage(const std::string& text) {
  auto& s = CurrentLoadingState();
  s.loadingMessage = text;
  // Until a scene load has been started there is no operation, and listeners get 0.
  float progress = s.loadingOperation ? s.loadingOperation->Progress() : 0.0f;
  s.onLoading.Invoke(progress, text);
}

void GameLoading::MarkAsReadyToHide() { CurrentLoadingState().isReadyToHide = true; }
void GameLoading::EnableManualControlMode() { CurrentLoadingState().manualControlMode = true; }
bool GameLoading::IsReadyToHide() { return CurrentLoadingState().isReadyToHide; }
bool GameLoading::ManualControlMode() { return CurrentLoadingState().manualControlMode; }
const std::string& GameLoading::LoadingMessage() { return CurrentLoadingState().loadingMessage; }
std::shared_ptr<engine::AsyncOperation> GameLoading::LoadingOperation() { return CurrentLoadingState().loadingOperation; }
bool GameLoading::IsFinished() { return CurrentLoadingState().finished; }
engine::Event<float, std::string>& GameLoading::OnLoading() { return CurrentLoadingState().onLoading; }
engine::Event<>& GameLoading::OnLoadingFinished() { return CurrentLoadingState().onLoadingFinished; }
