#pragma once
// The game's save store: records kept as JSON under the hash of their name in one file, "save",
// in the persistent data directory. Subsystems ask for their record once, keep the object, change
// it and call MarkAsSaveIsRequired(); the store writes the file every few seconds when dirty, when
// the app loses focus and when it quits.
//
//   auto* level = SaveController::GetSaveObject<LevelSave>("level");
//   level->level++;
//   SaveController::MarkAsSaveIsRequired();
//
// Its state lives in one object that the current runtime's teardown resets (after joining a write).

#include <chrono>
#include <string>

#include "engine/core/event.h"
#include "startup/save/save_store.h"
#include "startup/save/string_hash.h"

class SaveController {
 public:
  static constexpr const char* SAVE_FILE_NAME = "save";
  // Name of the scene object that carries the focus listener and the auto-save routine.
  static constexpr const char* kReceiverName = "[SAVE CALLBACK RECIEVER]";

  // Loads the store (or starts a clear one) and starts auto-saving every autoSaveDelay seconds of
  // real time when it is positive. The store's clock follows the engine's time since start-up, or
  // stays at overrideTime when that is not negative (then UpdateTime moves it).
  static void Init(float autoSaveDelay, bool clearSave, float overrideTime = -1);

  // The live record for key, the same object on every call; null (with a logged error) before Init.
  template <class T>
  static T* GetSaveObject(const std::string& key) {
    SaveStore* store = LoadedStore();
    return store ? store->GetSaveObject<T>(HashString(key), key) : nullptr;
  }
  template <class T>
  static T* GetSaveObject(int hash) {
    SaveStore* store = LoadedStore();
    return store ? store->GetSaveObject<T>(hash) : nullptr;
  }

  static void MarkAsSaveIsRequired();
  // Writes the store when forced or marked dirty; on a worker thread unless useThreads is false.
  static void Save(bool forceSave = false, bool useThreads = true);
  static bool IsSaveLoaded();
  // Raised once the store is loaded.
  static engine::Event<>& OnSaveLoaded();
  // Seconds of play over every run: the saved total plus the time since the last save.
  static float GameTime();
  // When the store was last saved (the epoch for a save never written).
  static std::chrono::system_clock::time_point LastExitTime();
  static void UpdateTime(float time);
  // Deletes the save files on disk; the loaded records stay and the next save writes them again.
  static void DeleteSaveFile();
  // What the player is told when the save cannot be written.
  static constexpr const char* kNotKeptMessage = "Progress will not be kept:\nthe data folder cannot be written.";
  // Returns once the running write and any queued after it are on disk.
  static void WaitForPendingWrites();

  // Replaces how save texts reach the disk (tests hold a write with it); null keeps the current one.
  static void SetWriteFunction(SaveStore::WriteFunction write, bool allowsThreads = true);
  // The store behind the facade, or null before Init.
  static SaveStore* Store();

 private:
  static SaveStore* LoadedStore();
};
