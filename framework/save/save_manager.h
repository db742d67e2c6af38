#pragma once
// The framework's save file: one scrambled JSON object with one record per participant, at
// <persistent data>/<ProjectName>.txt. It is replaced crash-safe (temporary file, flush, rename, with
// the previous file kept as ".bak"); a file that cannot be read is moved aside, never overwritten.
//
// Participants register when they start, right after reading their record back with LoadSave, and
// unregister when they are destroyed; a participant that never started is not written.
//
// SaveInBackground serves saves during play: the records are copied into a kept snapshot on the main
// thread and made into text, scrambled and written on one lasting worker thread (the save
// controller's write queue). Save writes at once, after any background write.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/singleton_component.h"
#include "startup/save/save_write_queue.h"

// What a participant copies its record's state into for a background save; the record is made
// from it on the save's worker thread.
class SaveRecordCopy {
 public:
  virtual ~SaveRecordCopy() = default;
  virtual nlohmann::json Record() const = 0;
};

class ISaveable {
 public:
  ISaveable() = default;
  ISaveable(const ISaveable&) : ISaveable() {}
  ISaveable& operator=(const ISaveable&) { return *this; }
  virtual ~ISaveable() = default;
  // The record's name in the file.
  virtual std::string SaveId() const = 0;
  // The record: a JSON object of text keys to values, or null for nothing to keep.
  virtual nlohmann::json Save() = 0;
  // For a background save, on the main thread: copies the record's state into copy (made or reused)
  // and answers true, so that the record is made on the worker. False: Save() is called instead.
  virtual bool CopyRecord(std::unique_ptr<SaveRecordCopy>& copy) {
    (void)copy;
    return false;
  }

 private:
  friend class SaveManager;
  // Expires when the participant goes, so the manager never calls one that was destroyed without
  // unregistering (objects destroyed in the same frame as the manager cannot reach it any more).
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class SaveManager : public engine::SingletonComponent<SaveManager> {
 public:
  // Names the file; authored.
  std::string ProjectName = "ScrewsPuzzle";

  void Register(ISaveable* participant);
  void Unregister(ISaveable* participant);
  bool IsContain(const ISaveable* participant) const;
  // Writes every registered participant's record; nothing at all when none is registered.
  void Save();
  // The same, written on the worker thread; only the newest of several waiting saves is written.
  void SaveInBackground();
  // Returns once no background save is running.
  void WaitForPendingWrites() { writer_.Wait(); }
  // The participant's record from the file as it was first read, or nothing.
  std::optional<nlohmann::json> LoadSave(const ISaveable* participant);
  std::optional<nlohmann::json> LoadSave(const std::string& saveId);

  std::string FilePath() const;
  // The live participants in registration order.
  std::vector<ISaveable*> Saveables() const;

  void OnApplicationPause(bool paused) override;
  // The process may end right after the quit hooks: a background write still running is finished.
  void OnApplicationQuit() override;

 protected:
  void OnSingletonDestroy() override;

 private:
  void ReadTree();
  std::optional<nlohmann::json> ReadFile(const std::string& path, bool& damaged) const;

  struct Entry {
    ISaveable* participant;
    std::weak_ptr<int> life;
    // SaveId does not change; kept so that a save does not make it again.
    std::string id;
  };
  // One save's content, kept and reused by later saves.
  struct Snapshot {
    struct Record {
      std::string id;
      nlohmann::json json;
      std::unique_ptr<SaveRecordCopy> copy;
      bool copied = false;
    };
    std::vector<Record> records;
    size_t count = 0;
    std::string path;
    uint16_t key = 0;
  };
  void Prune();
  // Copies the participants' records into a free snapshot; null when there is nothing to write.
  std::shared_ptr<Snapshot> TakeSnapshot();
  static void Write(const Snapshot& snapshot);

  std::vector<Entry> saveables;
  nlohmann::json loadedSave;
  bool loaded = false;
  // Before the writer, so that its worker is gone before them.
  std::vector<std::shared_ptr<Snapshot>> snapshots_;
  SaveWriteQueue writer_;
};

// Moves a damaged file to "<path>.corrupt-<n>" with the first unused n; answers the new path or empty.
std::string MoveDamagedFileAside(const std::string& path, const std::string& logPrefix);
