#pragma once
// The framework's save file: one scrambled JSON object with one record per participant, at
// <persistent data>/<ProjectName>.txt. It is replaced crash-safe (temporary file, flush, rename, with
// the previous file kept as ".bak"); a file that cannot be read is moved aside, never overwritten.
//
// Participants register when they start, right after reading their record back with LoadSave, and
// unregister when they are destroyed; a participant that never started is not written.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/singleton_component.h"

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
  // The participant's record from the file as it was first read, or nothing.
  std::optional<nlohmann::json> LoadSave(const ISaveable* participant);
  std::optional<nlohmann::json> LoadSave(const std::string& saveId);

  std::string FilePath() const;
  // The live participants in registration order.
  std::vector<ISaveable*> Saveables() const;

  void OnApplicationPause(bool paused) override;

 protected:
  void OnSingletonDestroy() override;

 private:
  void ReadTree();
  std::optional<nlohmann::json> ReadFile(const std::string& path, bool& damaged) const;

  struct Entry {
    ISaveable* participant;
    std::weak_ptr<int> life;
  };
  void Prune();
  std::vector<Entry> saveables;
  nlohmann::json loadedSave;
  bool loaded = false;
};

// Moves a damaged file to "<path>.corrupt-<n>" with the first unused n; answers the new path or empty.
std::string MoveDamagedFileAside(const std::string& path, const std::string& logPrefix);
