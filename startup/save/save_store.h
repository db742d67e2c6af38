#pragma once
// The save store's state: the loaded content, the live record objects, the dirty flag and the writer.
// SaveController is the static face of one instance; tools, benchmarks and fuzzers use it directly.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "startup/save/global_save.h"
#include "startup/save/record_json.h"
#include "startup/save/save_write_queue.h"

class SaveStore {
 public:
  // Puts a finished save text into the directory; the file writer by default. Tests hold writes
  // with their own function.
  using WriteFunction = std::function<bool(const std::string& directory, const std::string& text)>;
  using TimePoint = std::chrono::system_clock::time_point;

  // directory holds "save" and its backup.
  explicit SaveStore(std::string directory);
  // Waits for a write still running.
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // Starts an empty store, ignoring any file (later saves still count on from the files' sequence).
  void CreateClear(float clock);
  // Loads the newest complete one of "save", "save.tmp" and "save.bak", else starts empty. A save or
  // backup that cannot be loaded is moved aside, never overwritten; a "save.tmp" loaded takes its
  // place as "save" at once.
  void Load(float clock);
  // Loads from a save file's text; false (store unchanged) when the text is not a complete save.
  bool LoadFromText(std::string_view text, float clock, std::string* error = nullptr);
  bool IsLoaded() const { return loaded_; }

  // The live record under hash: read from its JSON on the first call, the same object afterwards;
  // a new record with T's defaults when there is none. Null before loading, or when the record
  // already lives as another type. name only serves log lines.
  template <class T>
  T* GetSaveObject(int hash, std::string_view name = {});

  void MarkAsSaveIsRequired() { dirty_ = true; }
  bool IsSaveRequired() const { return dirty_; }

  // Flushes and writes when forced or dirty; answers whether a write was started. With useThreads
  // (and a writer that allows threads) the file is written on a worker thread.
  bool Save(bool forceSave, bool useThreads, TimePoint now);
  // The main-thread half of a save: the records' JSON brought up to date and copied out.
  GlobalSaveData Flush(TimePoint now) { return content_.Flush(now); }

  float GameTime() const { return content_.GameTime(); }
  TimePoint LastExitTime() const { return content_.lastExitTime; }
  void UpdateTime(float time) { content_.Time = time; }
  const GlobalSave& Content() const { return content_; }
  const std::string& Directory() const { return directory_; }

  // Removes the save files once the running write is done; the loaded content stays.
  void DeleteSaveFile();
  // Checks that the save can be written to the directory; when not, raises the write problem.
  bool CheckWritable();
  // True once after the store found it cannot write its file (at CheckWritable or a failed write):
  // the player is told that progress will not be kept.
  bool TakeWriteProblem() { return writeProblem_.exchange(false); }
  void WaitForPendingWrites() { queue_.Wait(); }
  void SetWriteFunction(WriteFunction write, bool allowsThreads = true);

 private:
  // Writes the text of a record that did not load as it stood beside the save, since the next save
  // replaces it.
  void KeepDamagedRecord(int hash, const std::string& text) const;
  struct FileCandidate;
  FileCandidate ReadCandidate(const char* name) const;
  void StartEmpty(float clock);
  void Write(SaveSnapshot& snapshot, uint64_t sequence);
  // A kept snapshot no write holds any more, or a new one.
  std::shared_ptr<SaveSnapshot> FreeSnapshot();
  void RaiseWriteProblem();

  std::string directory_;
  GlobalSave content_;
  bool loaded_ = false;
  bool dirty_ = false;
  // Sequence of the newest complete file seen; each save writes the next one.
  uint64_t sequence_ = 0;
  // Set by a failed write so that the next save goes ahead even without a new change.
  std::atomic<bool> writeFailed_{false};
  std::atomic<bool> writeProblem_{false};
  std::atomic<bool> writeProblemRaised_{false};
  WriteFunction write_;
  bool allowsThreads_ = true;
  // Before the queue, so that the queue's worker is gone before them.
  std::vector<std::shared_ptr<SaveSnapshot>> snapshots_;
  SaveWriteQueue queue_;
};

template <class T>
T* SaveStore::GetSaveObject(int hash, std::string_view name) {
  static_assert(std::is_base_of_v<ISaveObject, T>, "save records derive from ISaveObject");
  static_assert(std::is_default_constructible_v<T>, "save records need a constructor without arguments");
  if (!loaded_) {
    engine::Log::Error("Save controller has not been initialized");
    return nullptr;
  }
  SavedDataContainer* record = content_.Find(hash);
  if (record && record->saveObject) {
    T* live = dynamic_cast<T*>(record->saveObject.get());
    if (!live)
      engine::Log::Error("[Save Controller]: record " + (name.empty() ? std::to_string(hash) : std::string(name)) +
                         " is already in use as another type than " + engine::TypeName<T>());
    return live;
  }
  std::unique_ptr<T> object;
  if (record) {
    bool intact = true;
    object = save_detail::ReadRecord<T>(record->json, name, hash, &intact);
    if (!intact) KeepDamagedRecord(hash, record->json);
  } else {
    object = std::make_unique<T>();
    record = &content_.Add(hash);
    record->json = save_detail::WriteRecord<T>(*object);
  }
  T* raw = object.get();
  record->saveObject = std::move(object);
  record->writer = &save_detail::WriteRecord<T>;
  record->copier = &save_detail::CopyRecord<T>;
  record->Restored = true;
  return raw;
}
