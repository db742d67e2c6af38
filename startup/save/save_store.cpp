#include "startup/save/save_store.h"

#include "engine/storage/file_io.h"
#include "startup/save/save_file_format.h"
#include "startup/save/save_files.h"

using engine::Log;

SaveStore::SaveStore(std::string directory) : directory_(std::move(directory)) {
  write_ = [](const std::string& dir, const std::string& text) {
    std::string error;
    if (save_files::WriteSaveFile(dir, text, &error)) return true;
    Log::Error("[Save Controller]: cannot write the save: " + error);
    return false;
  };
}

SaveStore::~SaveStore() { queue_.Wait(); }

void SaveStore::SetWriteFunction(WriteFunction write, bool allowsThreads) {
  queue_.Wait();
  if (write) write_ = std::move(write);
  allowsThreads_ = allowsThreads;
}

void SaveStore::CreateClear(float clock) {
  content_.Init({}, clock);
  loaded_ = true;
}

bool SaveStore::LoadFromText(std::string_view text, float clock, std::string* error) {
  GlobalSaveData data;
  std::string reason;
  if (!ParseGlobalSave(text, data, reason)) {
    if (error) *error = reason;
    return false;
  }
  content_.Init(std::move(data), clock);
  loaded_ = true;
  return true;
}

SaveStore::FileState SaveStore::TryLoadFile(const std::string& path, float clock) {
  if (!engine::FileExists(path)) return FileState::Missing;
  std::string text, error;
  if (engine::ReadWholeFile(path, text, &error) && LoadFromText(text, clock, &error)) return FileState::Loaded;
  std::string aside = save_files::MoveAside(path);
  Log::Warning("[Save Controller]: cannot load " + path + " (" + error + ")" +
               (aside.empty() ? std::string() : ", kept as " + aside));
  return FileState::Damaged;
}

void SaveStore::Load(float clock) {
  if (loaded_) return;
  const std::string save = save_files::PathOf(directory_, save_files::kSave);
  const std::string backup = save_files::PathOf(directory_, save_files::kBackup);
  FileState main = TryLoadFile(save, clock);
  if (main == FileState::Loaded) return;
  FileState previous = TryLoadFile(backup, clock);
  if (previous == FileState::Loaded) {
    Log::Warning("[Save Controller]: " + save + " could not be used, loaded the previous save " + backup);
    return;
  }
  if (main == FileState::Missing && previous == FileState::Missing)
    Log::Warning("[Save Controller]: no save file at " + save + ", starting a new save");
  else
    Log::Error("[Save Controller]: no loadable save in " + directory_ + ", starting a new save");
  CreateClear(clock);
}

void SaveStore::Write(const GlobalSaveData& data) {
  if (!write_(directory_, SerializeGlobalSave(data))) writeFailed_ = true;
}

bool SaveStore::Save(bool forceSave, bool useThreads, TimePoint now) {
  if (!loaded_) return false;
  bool retry = writeFailed_.exchange(false);
  if (!forceSave && !dirty_ && !retry) return false;
  GlobalSaveData snapshot = content_.Flush(now);
  if (useThreads && allowsThreads_) {
    queue_.Submit([this, data = std::move(snapshot)] { Write(data); });
  } else {
    // Writes never overlap: a synchronous one waits for the one running.
    queue_.Wait();
    Write(snapshot);
  }
  Log::Info("[Save Controller]: Game is saved!");
  dirty_ = false;
  return true;
}

void SaveStore::DeleteSaveFile() {
  queue_.Wait();
  if (save_files::DeleteSaveFiles(directory_)) Log::Info("[Save Controller]: save files deleted from " + directory_);
}
