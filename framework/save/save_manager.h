#pragma once
// The framework's save file: one scrambled JSON object with one record per participant, at
// <persistent data>/<ProjectName>.txt. It is replaced crash-safe (temporary file, flush, rename, with
// the previous file kept as ".bak"); a file that cannot be read is moved aside, never overwritten.
//
// Participants register when they start, right after reading their record back with LoadSave, and
// unregister when they are destroyed; a participant that never started is not written.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/singleton_component.h"

class ISaveable {
 public:
  virtual ~ISaveable() = default;
  // The record's name in the file.
  virtual std::string SaveId() const = 0;
  // The record: a JSON object of text keys to values, or null for nothing to keep.
  virtual nlohmann::json Save() = 0;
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
  const std::vector<ISaveable*>& Saveables() const { return saveables; }

  void OnApplicationPause(bool paused) override;

 protected:
  void OnSingletonDestroy() override;

 private:
  void ReadTree();
  std::optional<nlohmann::json> ReadFile(const std::string& path, bool& damaged) const;

  std::vector<ISaveable*> saveables;
  nlohmann::json loadedSave;
  bool loaded = false;
};

// Moves a damaged file to "<path>.corrupt-<n>" with the first unused n; answers the new path or empty.
std::string MoveDamagedFileAside(const std::string& path, const std::string& logPrefix);
