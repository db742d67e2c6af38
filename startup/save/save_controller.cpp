/*
 * Gives the game static access to a single save store that lives in a state object made on first
 * use. Init creates the scene object that drives saving, builds and fills the store, and only then
 * tells listeners. The other calls forward to the store and mostly do nothing, or answer a neutral
 * value, while there is none. The runtime's teardown drops the state, after which Init can run
 * afresh.
 */
#include "startup/save/save_controller.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "startup/save/save_callback_receiver.h"
#include "startup/save/save_files.h"

using engine::Log;

namespace {

// The event and the write settings sit beside the store, not in it, so listeners and a write
// function can be set before Init has made a store.
struct SaveControllerState {
  std::unique_ptr<SaveStore> store;
  engine::Event<> onSaveLoaded;
  SaveStore::WriteFunction write;
  bool allowsThreads = true;
  bool hasTeardown = false;
};

std::unique_ptr<SaveControllerState>& Slot() {
  static std::unique_ptr<SaveControllerState> state;
  return state;
}

// Without a runtime the flag stays false, so a later access tries again. Once registered, the flag
// keeps one state from adding a second teardown.
void RegisterTeardown(SaveControllerState& state) {
  if (state.hasTeardown) return;
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return;
  state.hasTeardown = true;
  // Looks the slot up again instead of capturing state, and joins pending writes before the store
  // goes away. The next access builds a new state with its own teardown.
  rt->AddTeardown([] {
    auto& slot = Slot();
    if (slot && slot->store) slot->store->WaitForPendingWrites();
    slot.reset();
  });
}

SaveControllerState& CurrentSaveControllerState() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<SaveControllerState>();
  RegisterTeardown(*slot);
  return *slot;
}

// Prefers the runtime's wall clock, so save times follow whatever clock the runtime was given.
std::chrono::system_clock::time_point Now() {
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) return rt->wallClock().UtcNow();
  return std::chrono::system_clock::now();
}

}  // namespace

void SaveController::Init(float autoSaveDelay, bool clearSave, float overrideTime) {
  auto& state = CurrentSaveControllerState();
  if (state.store) {
    Log::Warning("[Save Controller]: already initialized");
    return;
  }
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  if (!rt) {
    Log::Error("[Save Controller]: cannot initialize without a runtime");
    return;
  }
  engine::GameObject* holder = engine::GameObject::Create(kReceiverName);
  holder->DontDestroyOnLoad();
  auto* receiver = holder->AddComponent<SaveCallbackReceiver>();

  state.store = std::make_unique<SaveStore>(engine::PersistentDataPath());
  if (state.write) state.store->SetWriteFunction(state.write, state.allowsThreads);

  // Any negative value selects the engine's clock. An override of 0 is a real one: the store
  // starts at 0 and the receiver stops moving it.
  const bool followsEngine = overrideTime < 0;
  receiver->SetFollowsEngineClock(followsEngine);
  const float clock = followsEngine ? static_cast<float>(engine::Time::RealtimeSinceStartup()) : overrideTime;
  if (clearSave) {
    state.store->CreateClear(clock);
    Log::Info("[Save Controller]: Created clear save!");
  } else {
    state.store->Load(clock);
  }
  // Runs before the first save, so an unwritable folder is noticed at start-up; the receiver's
  // Update later shows the message.
  state.store->CheckWritable();
  Log::Info("[Save Controller]: Save is loaded!");
  // The store is already filled, so handlers may ask for their records. Auto-saving starts only
  // after they have run.
  state.onSaveLoaded.Invoke();
  if (autoSaveDelay > 0) receiver->StartAutoSave(autoSaveDelay);
}

SaveStore* SaveController::Store() { return CurrentSaveControllerState().store.get(); }

SaveStore* SaveController::LoadedStore() {
  SaveStore* store = Store();
  if (!store || !store->IsLoaded()) {
    Log::Error("Save controller has not been initialized");
    return nullptr;
  }
  return store;
}

void SaveController::MarkAsSaveIsRequired() {
  if (SaveStore* store = Store()) store->MarkAsSaveIsRequired();
}

void SaveController::Save(bool forceSave, bool useThreads) {
  if (SaveStore* store = Store()) store->Save(forceSave, useThreads, Now());
}

bool SaveController::IsSaveLoaded() {
  SaveStore* store = Store();
  return store && store->IsLoaded();
}

engine::Event<>& SaveController::OnSaveLoaded() { return CurrentSaveControllerState().onSaveLoaded; }

float SaveController::GameTime() {
  SaveStore* store = Store();
  return store ? store->GameTime() : 0.0f;
}

std::chrono::system_clock::time_point SaveController::LastExitTime() {
  SaveStore* store = Store();
  return store ? store->LastExitTime() : std::chrono::system_clock::time_point{};
}

void SaveController::UpdateTime(float time) {
  if (SaveStore* store = Store()) store->UpdateTime(time);
}

// With a store the deletion goes through it, because it first waits for queued writes that could
// otherwise bring the files back. Without one the files are removed directly.
void SaveController::DeleteSaveFile() {
  if (SaveStore* store = Store()) {
    store->DeleteSaveFile();
    return;
  }
  if (save_files::DeleteSaveFiles(engine::PersistentDataPath()))
    Log::Info("[Save Controller]: save files deleted from " + engine::PersistentDataPath());
}

void SaveController::WaitForPendingWrites() {
  if (SaveStore* store = Store()) store->WaitForPendingWrites();
}

// A null write leaves the function alone, but allowsThreads still takes effect. The state takes
// its copy before the argument is moved into the store.
void SaveController::SetWriteFunction(SaveStore::WriteFunction write, bool allowsThreads) {
  auto& state = CurrentSaveControllerState();
  if (write) state.write = write;
  state.allowsThreads = allowsThreads;
  if (state.store) state.store->SetWriteFunction(std::move(write), allowsThreads);
}
